# The player as a page's program: build-web/quorvex.js and quorvex.wasm,
# which scripts/quorvex-web puts beside the page (web/index.html) and a pack.
#
# The engine's own frame loop runs unchanged: after each swap the window
# hands the browser its turn (platform/gl_context_web.cpp), and Asyncify
# unwinds and rewinds the loop around it. Only the direct calls that lead to
# that yield are instrumented: nothing reached through a function pointer
# (a scene's Render, SDL's drivers) ever yields, which keeps the program fast.
# libopenmpt (built with -fexceptions) throws inside itself and catches at
# its C interface, which returns a bad module as an error: the program is
# linked with the runtime that catches. The player's own code throws and
# catches nothing, and is compiled without, so no call of the frame loop goes
# through Emscripten's invoke_* wrappers, which the unwinding could not pass.
set(_web_flags
  -fexceptions
  -sASYNCIFY=1
  -sASYNCIFY_IGNORE_INDIRECT=1
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sTOTAL_STACK=5242880
  # The page fetches the pack into the file system, then calls main through
  # ccall, whose promise learns main's status once the frame loop is done.
  -sINVOKE_RUN=0
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_FUNCTIONS=['_main','_malloc']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS','lengthBytesUTF8','stringToUTF8','setValue']"
  # SDL's audio and video drivers call these from their own JavaScript (read
  # from a file: their names begin with $, which no shell may see).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.json
  -sENVIRONMENT=web
  -sMINIFY_HTML=0)
# WebGL 1, which the fixed-function layer of platform/ draws with.
list(APPEND _web_flags -sMAX_WEBGL_VERSION=1 -sMIN_WEBGL_VERSION=1)
file(WRITE ${CMAKE_BINARY_DIR}/web-library-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(quorvex PRIVATE ${_web_flags})
set_target_properties(quorvex PROPERTIES SUFFIX ".js")
