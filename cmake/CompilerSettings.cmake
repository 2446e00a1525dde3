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

# Fuzz runs see the coverage of every library they link, not only of the fuzz target.
if(TALVIK_BUILD_FUZZERS)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
