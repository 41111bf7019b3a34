# Runs PROGRAM and passes only if UndefinedBehaviorSanitizer reported a signed overflow and ended it.
execute_process(COMMAND "${PROGRAM}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT err MATCHES "runtime error: signed integer overflow")
  message(FATAL_ERROR "no UBSan report of the overflow (status ${status}):\n${out}${err}")
endif()
if(status EQUAL 0)
  message(FATAL_ERROR "UBSan reported the overflow and the program carried on with status 0:\n${out}${err}")
endif()
