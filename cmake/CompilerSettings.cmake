# Warnings and sanitizers for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow)
if(TALVIK_WERROR)
  add_compile_options(-Werror)
endif()

if(TALVIK_SANITIZE)
  add_compile_options(-fsanitize=${TALVIK_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${TALVIK_SANITIZE})
endif()

# Fuzz runs see the coverage of every library they link, not only of the fuzz target.
if(TALVIK_BUILD_FUZZERS)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
