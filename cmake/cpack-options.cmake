# SPDX-License-Identifier: MIT
# Read by cpack for each of its generators: the installer's name says it is one.
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
