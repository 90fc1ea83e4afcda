// Placeholder until the simulator lands: exports nothing, so the loader reports it.
