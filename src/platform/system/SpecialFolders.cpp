/*
 * Finds the folders for home, configuration, documents and the running program. An environment
 * variable is asked first where there is one, then the system or a fixed default. The documents
 * folder builds on the home and configuration folders, since its setting file lies in the latter
 * and may refer to the former. Paths are returned without a trailing slash, apart from "/" itself,
 * so callers can append "/name"; an empty result means the folder is unknown.
 */
#include "platform/system/SpecialFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

namespace BV::Platform {

namespace {

std::string WithoutTrailingSlash(std::string path) {
  // Stops at one character so that "/" stays the root instead of becoming empty.
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// An XDG variable counts only when it holds an absolute path.
std::string AbsoluteFromEnvironment(const char *name) {
  const char *value = std::getenv(name);
  if (!value || value[0] != '/')
    return {};
  return WithoutTrailingSlash(value);
}

// The value of one `XDG_DOCUMENTS_DIR="$HOME/..."` or `XDG_DOCUMENTS_DIR="/..."` line of
// user-dirs.dirs, or empty when the line is another one or not of that form. Inside the quotes
// a backslash takes the next character literally.
std::string DocumentsFromLine(std::string_view line, const std::string &home) {
  constexpr std::string_view kAssignment = "XDG_DOCUMENTS_DIR=\"";
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
    line.remove_prefix(1);
  if (!line.starts_with(kAssignment))
    return {};
  line.remove_prefix(kAssignment.size());

  std::string path;
  // The character after $HOME must end the name, or a longer variable such as $HOMEDIR would be
  // taken for it.
  if (line.starts_with("$HOME") && (line.size() == 5 || line[5] == '/' || line[5] == '"')) {
    // Without this, "$HOME/Docs" would turn into "/Docs" at the root.
    if (home.empty())
      return {};
    path = home;
    line.remove_prefix(5);
  } else if (!line.starts_with("/")) {
    return {};
  }
  // Copies up to the closing quote: with home "/home/u", the rest "/Docs" and a quote give
  // "/home/u/Docs". An escaped quote is copied and does not end the value.
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"')
      return WithoutTrailingSlash(path);
    if (line[i] == '\\' && i + 1 < line.size())
      ++i;
    path += line[i];
  }
  return {};  // no closing quote
}

}  // namespace

std::string GetHomeFolder() {
  if (const char *home = std::getenv("HOME"); home && home[0] != '\0')
    return WithoutTrailingSlash(home);
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it knows no limit, hence the fallback size.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry;
  passwd *found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, so found must be checked too.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir)
    return {};
  // pw_dir points into buffer, so it is copied into a string before the buffer goes.
  return WithoutTrailingSlash(found->pw_dir);
}

std::string GetUserConfigFolder() {
  std::string folder = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  if (!folder.empty())
    return folder;
  const std::string home = GetHomeFolder();
  return home.empty() ? std::string() : home + "/.config";
}

std::string GetCommonConfigFolder() {
  if (const char *dirs = std::getenv("XDG_CONFIG_DIRS")) {
    std::string_view rest = dirs;
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      const std::string_view entry = rest.substr(0, colon);
      // Relative and empty entries are skipped: "conf::/opt/xdg:/usr" gives "/opt/xdg".
      if (entry.starts_with("/"))
        return WithoutTrailingSlash(std::string(entry));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  return "/etc/xdg";
}

std::string GetDocumentsFolder() {
  const std::string home = GetHomeFolder();
  const std::string config = GetUserConfigFolder();
  std::string documents;
  if (!config.empty()) {
    std::ifstream dirs(config + "/user-dirs.dirs");
    for (std::string line; std::getline(dirs, line);) {
      // As when the shell reads the file, the last assignment wins.
      std::string path = DocumentsFromLine(line, home);
      // A line that yields no path leaves an earlier good one in force.
      if (!path.empty())
        documents = std::move(path);
    }
  }
  // Without a usable setting the home folder serves, which may itself be empty.
  return documents.empty() ? home : documents;
}

std::string GetExecutableFolder() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0)
      return {};
    // readlink cuts a long path without saying so and adds no terminator. A completely filled
    // buffer may therefore be a cut path, and the call is repeated with twice the size, 256 and
    // then 512.
    if (static_cast<size_t>(length) < path.size()) {
      path.resize(static_cast<size_t>(length));
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return {};
  // A program directly in the root has its only slash at 0, where substr would give an empty
  // string.
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace BV::Platform
