# Draws the pictures again and checks that the committed ones are exactly what the generator makes.
execute_process(COMMAND ${TOOL} ${WORK_DIR}/zelkorva.ico ${WORK_DIR}/logo.bmp ${WORK_DIR}/logo-2x.bmp
                RESULT_VARIABLE drawn)
if(NOT drawn EQUAL 0)
  message(FATAL_ERROR "make_images failed: ${drawn}")
endif()
foreach(picture zelkorva.ico logo.bmp logo-2x.bmp)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/${picture} ${SOURCE_DIR}/res/${picture}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "res/${picture} differs from what tools/make_images draws")
  endif()
endforeach()
