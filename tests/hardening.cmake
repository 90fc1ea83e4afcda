# Checks a built program or plug-in for the hardening the release build asks for:
# full RELRO (a read-only relocation table, bound at start: BIND_NOW) and stack
# protection. Run as: cmake -DFILE=<binary> -P hardening.cmake
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${READELF} --wide --dynamic --program-headers --dyn-syms ${FILE}
                OUTPUT_VARIABLE elf RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf could not read ${FILE}")
endif()
set(missing)
if(NOT elf MATCHES "GNU_RELRO")
  list(APPEND missing "RELRO segment")
endif()
if(NOT elf MATCHES "\\(FLAGS\\)[^\n]*BIND_NOW" AND NOT elf MATCHES "\\(FLAGS_1\\)[^\n]*NOW")
  list(APPEND missing "BIND_NOW")
endif()
if(NOT elf MATCHES "__stack_chk_fail")
  list(APPEND missing "stack protector (__stack_chk_fail)")
endif()
if(missing)
  list(JOIN missing ", " text)
  message(FATAL_ERROR "${FILE} lacks: ${text}")
endif()
message(STATUS "${FILE}: RELRO, BIND_NOW, stack protector")
