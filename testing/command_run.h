#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace talvik::testing
{

struct CommandRun
{
  int exitCode;  // -1 when the program did not end by itself
  std::string output;
};

// Runs a shell command as a user would and takes its standard output.
inline CommandRun RunCommand(const std::string& command)
{
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return {-1, {}};
  std::string output;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe))
    output += buffer;
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

} // namespace talvik::testing
