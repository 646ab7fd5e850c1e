// Writes the benchmark trees, the same on every machine: "tree DIR" makes
// 20,010 directories below DIR (10 x 20 x 100) holding 100,000 small files
// in all; "files DIR" makes 100,000 small files in DIR itself. About one
// file in a thousand holds "zebra". Usage: make_tree tree|files DIR
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int made = 0;

bool writeFile(const std::string& path) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  ++made;
  std::fprintf(out, "small file %06d about the mill by the river and the road north of town\n", made);
  if (made % 1000 == 500) std::fprintf(out, "a zebra was seen here\n");
  std::fprintf(out, "the end of file %06d\n", made);
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "tree") && std::strcmp(argv[1], "files"))) {
    std::fprintf(stderr, "usage: make_tree tree|files DIR\n");
    return 2;
  }
  std::string root = argv[2];
  mkdir(root.c_str(), 0755);
  if (std::strcmp(argv[1], "files") == 0) {
    for (int i = 0; i < 100000; ++i)
      if (!writeFile(root + "/F" + std::to_string(100000 + i).substr(1) + ".TXT")) return 1;
    return 0;
  }
  // 10 x 20 x 100 leaf directories, five files in every one of 20,000.
  for (int a = 0; a < 10; ++a) {
    std::string da = root + "/A" + std::to_string(a);
    mkdir(da.c_str(), 0755);
    for (int b = 0; b < 20; ++b) {
      std::string db = da + "/B" + std::to_string(b);
      mkdir(db.c_str(), 0755);
      for (int c = 0; c < 100; ++c) {
        std::string dc = db + "/C" + std::to_string(c);
        mkdir(dc.c_str(), 0755);
        for (int f = 0; f < 5; ++f)
          if (!writeFile(dc + "/F" + std::to_string(f) + ".TXT")) return 1;
      }
    }
  }
  return 0;
}
