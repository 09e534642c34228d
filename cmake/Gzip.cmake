# harness_gzip(OUTPUT INPUT): OUTPUT (in the current build folder) is INPUT
# compressed the way Debian installs documentation. Both paths reach gzip
# quoted, so a build folder with blanks or & in its path works.
function(harness_gzip output input)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${output}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" harness_gzip ${input}
            ${CMAKE_CURRENT_BINARY_DIR}/${output}
    DEPENDS ${input}
    VERBATIM)
endfunction()
