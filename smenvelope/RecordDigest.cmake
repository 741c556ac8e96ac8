# Writes the header that records the SHA-256 of the encryption module just built; the program
# loads no module with another digest. Run as: cmake -DMODULE=<file> -DOUTPUT=<header> -P this.
file(SHA256 "${MODULE}" digest)
set(text "// Made by the build: the SHA-256 of the encryption module built with the program.\n#pragma once\n#define VLT_ENCRYPTION_MODULE_SHA256 \"${digest}\"\n")
# Written only when it changes, so that an unchanged module rebuilds nothing.
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
