# The source folders from the bottom up: each with its libraries (comma-separated; "-"
# for none) and the folders its sources may include from, besides its own. A folder uses only folders
# listed before it. The build reads this list for the folder check (tst_folderorder);
# change the order here and nowhere else.
set(VTL_FOLDER_ORDER
  "core      vtl_core"
  "settings  vtl_settings        core"
  "platform  vtl_platform        core"
  "widgets   vtl_widgets"
  "history   vtl_history         core settings"
  "receipt   vtl_receipt         core settings platform"
  "payment   vtl_payment         core settings platform widgets receipt"
  "dialogs   vtl_dialogs         core settings platform widgets receipt"
  "app       vtl_app,vtl_commandline core settings platform widgets history receipt payment dialogs"
  "simulator vtl_simulator_core  core settings platform widgets"
  "manual    vtl_manual          core settings platform history app"
  "checker   vtl_checker         core platform"
  "fuzz      vtl_fuzzchecks      core settings simulator"
  "tests     vtl_testsupport     core settings platform widgets history receipt payment dialogs app simulator manual checker fuzz"
  "bench     -                   core settings platform widgets history receipt payment dialogs app simulator tests")

# Splits one entry of the list above into the folder, its libraries (a list, empty for
# "-") and the folders it uses.
function(vtl_folder_entry entry folderVar targetsVar usesVar)
  string(REGEX REPLACE " +" ";" fields "${entry}")
  list(POP_FRONT fields folder targets)
  if(targets STREQUAL "-")
    set(targets "")
  endif()
  string(REPLACE "," ";" targets "${targets}")
  set(${folderVar} ${folder} PARENT_SCOPE)
  set(${targetsVar} "${targets}" PARENT_SCOPE)
  set(${usesVar} "${fields}" PARENT_SCOPE)
endfunction()
