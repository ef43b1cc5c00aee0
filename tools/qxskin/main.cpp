// Entry point of qxskin: hands the command line to the commands as UTF-8.
#include <iostream>
#include <string>
#include <vector>

#include "qxskin.h"

#ifdef _WIN32
#include "core/text_codec.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(sv::utf16ToUtf8(std::wstring_view(argv[i])));
  return sv::qxskin::run(args, std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return sv::qxskin::run(args, std::cout, std::cerr);
}
#endif
