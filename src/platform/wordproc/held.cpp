#include "platform/wordproc/held.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace wp {

namespace fs = std::filesystem;

std::string lock_file_name(const std::string& name) {
  return ".~lock." + name + "#";
}

std::string owner_file_name(const std::string& name) {
  const fs::path p(name);
  const std::string stem = p.stem().string();
  const std::string ext = p.extension().string();
  const size_t drop = stem.size() > 6 ? std::min<size_t>(2, stem.size() - 6) : 0;
  return "~$" + stem.substr(drop) + ext;
}

bool held(const std::string& file) {
  const fs::path p(file);
  const std::string name = p.filename().string();
  if (name.empty()) return false;
  const fs::path dir = p.parent_path();
  std::error_code ec;
  if (fs::exists(dir / lock_file_name(name), ec) || fs::exists(dir / owner_file_name(name), ec)) {
    return true;
  }
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return true;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool locked = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return locked;
}

}  // namespace wp
