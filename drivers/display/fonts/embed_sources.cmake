# Run with cmake -P: writes OUTPUT, a C++ file holding the font sources
# BITMAP and STROKE as text, as kBitmapFontSource and kStrokeFontSource of
# NAMESPACE declared in HEADER (by default the display drivers' own).
if(NOT DEFINED NAMESPACE)
  set(NAMESPACE hub::display::fonts)
endif()
if(NOT DEFINED HEADER)
  set(HEADER drivers/display/fonts/font_sources.h)
endif()
foreach(var BITMAP STROKE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_sources.cmake needs -D${var}=...")
  endif()
endforeach()
file(READ "${BITMAP}" bitmap)
file(READ "${STROKE}" stroke)
foreach(text bitmap stroke)
  string(FIND "${${text}}" ")FONT\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "the ${text} font source holds the text )FONT\"")
  endif()
endforeach()
file(WRITE "${OUTPUT}"
  "// Generated from the font sources; do not edit.\n"
  "#include \"${HEADER}\"\n\n"
  "namespace ${NAMESPACE} {\n\n"
  "const char kBitmapFontSource[] = R\"FONT(${bitmap})FONT\";\n\n"
  "const char kStrokeFontSource[] = R\"FONT(${stroke})FONT\";\n\n"
  "}  // namespace ${NAMESPACE}\n")
