#include "platform/wordproc/package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace wp {

std::string* package::find(const std::string& name) {
  for (auto& [n, bytes] : parts) {
    if (n == name) return &bytes;
  }
  return nullptr;
}

const std::string* package::find(const std::string& name) const {
  return const_cast<package*>(this)->find(name);
}

void package::put(const std::string& name, std::string bytes) {
  if (std::string* b = find(name)) {
    *b = std::move(bytes);
  } else {
    parts.emplace_back(name, std::move(bytes));
  }
}

bool read_package(const std::string& file, package& out) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
  if (!z) return false;
  package p;
  bool ok = true;
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; ok && i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
      ok = false;
      break;
    }
    std::string name = st.name;
    if (name.empty() || name.back() == '/') continue;  // a folder entry
    zip_file_t* f = zip_fopen_index(z, i, 0);
    if (!f) {
      ok = false;
      break;
    }
    std::string bytes;
    char buf[65536];
    for (zip_int64_t got; (got = zip_fread(f, buf, sizeof buf)) != 0;) {
      if (got < 0) {
        ok = false;
        break;
      }
      bytes.append(buf, static_cast<size_t>(got));
    }
    zip_fclose(f);
    p.parts.emplace_back(std::move(name), std::move(bytes));
  }
  zip_discard(z);
  if (ok) out = std::move(p);
  return ok;
}

bool package_bytes(const package& p, std::string& out) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!src) return false;
  zip_source_keep(src);
  zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &error);
  if (!z) {
    zip_source_free(src);
    zip_error_fini(&error);
    return false;
  }
  std::vector<const std::pair<std::string, std::string>*> order;
  for (const auto& part : p.parts) order.push_back(&part);
  std::stable_partition(order.begin(), order.end(),
                        [](const auto* part) { return part->first == "[Content_Types].xml"; });
  bool ok = true;
  for (const auto* part : order) {
    zip_source_t* data = zip_source_buffer(z, part->second.data(), part->second.size(), 0);
    if (!data || zip_file_add(z, part->first.c_str(), data, ZIP_FL_ENC_UTF_8) < 0) {
      if (data) zip_source_free(data);
      ok = false;
      break;
    }
  }
  if (!ok) {
    zip_discard(z);
    zip_source_free(src);
    return false;
  }
  if (zip_close(z) != 0) {
    zip_discard(z);
    zip_source_free(src);
    return false;
  }
  std::string bytes;
  if (zip_source_open(src) == 0) {
    zip_source_seek(src, 0, SEEK_SET);
    char buf[65536];
    for (zip_int64_t got; (got = zip_source_read(src, buf, sizeof buf)) > 0;) {
      bytes.append(buf, static_cast<size_t>(got));
    }
    zip_source_close(src);
  } else {
    ok = false;
  }
  zip_source_free(src);
  if (ok) out = std::move(bytes);
  return ok;
}

bool write_whole(const std::string& file, const std::string& bytes) {
  namespace fs = std::filesystem;
  const fs::path target(file);
  std::error_code ec;
  if (target.filename().empty() || fs::is_directory(fs::symlink_status(target, ec))) return false;
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::string tmp = (dir / (".kelt-wp-XXXXXX")).string();
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ok = false;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  // The new file is readable as other documents are, not only by its maker.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ok = ok && ::fchmod(fd, 0666 & ~mask) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(tmp.c_str(), file.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace wp
