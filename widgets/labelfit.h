#pragma once

class QWidget;

namespace vtl {

// Widens every label of `client` whose caption is wider than its designed width, as
// far as its caption needs but never up to the next control to its right on the same
// rows (hidden ones included, since the settings may show them later). A label that
// is still too narrow then starts further left, as far as the next control to its left
// or the client's edge. Run it after each placement of the controls.
void fitLabelsToCaptions(QWidget *client);

// The same for the check boxes of `client`.
void fitCheckBoxesToCaptions(QWidget *client);

// The same for the push buttons of `client`, which start further left first and only
// then grow to the right.
void fitButtonsToCaptions(QWidget *client);

// Where a label's or check box's caption is wider than all the room between its
// neighbours (as a larger desktop font makes it), moves the column of controls to its
// right (every control starting where that neighbour starts) right as far as the
// caption needs, when the client area, once sized, has room for the whole column. Run
// it before the fitting above.
void makeRoomForCaptions(QWidget *client);

} // namespace vtl
