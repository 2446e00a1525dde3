# Warnings and sanitizers for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow)
if(TALVIK_WERROR)
  add_compile_options(-Werror)
endif()

# Line tables are what stack traces (the sanitizers', a debugger's backtrace) need; full
# debug information took a fifth of the compile time and three quarters of the build
# folder. The code generated is the same either way.
if(NOT TALVIK_FULL_DEBUG_INFO)
  add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
endif()

if(TALVIK_SANITIZE)
  add_compile_options(-fsanitize=${TALVIK_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${TALVIK_SANITIZE})
endif()

# The sanitized builds are Debug builds. At -O0 the long signal tables (every setting
# through the pedal, every factor's response, whole renders) would take most of their
# test time, so the signal code takes -O1 there, where every access is still checked;
# the rest stays at -O0, which compiles fastest.
function(talvik_optimize_signal_code_when_sanitized)
  if(TALVIK_SANITIZE)
    foreach(target IN LISTS ARGN)
      target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O1>)
    endforeach()
  endif()
endfunction()
