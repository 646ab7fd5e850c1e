// Writes the benchmark corpus: a text file of MiB mebibytes of words in
// lines, made the same on every machine (a fixed pseudo-random sequence).
// "zebra" stands in about 100 places a GiB; "mill" in about 45% of the
// 70-byte pieces. Usage: make_corpus FILE MIB
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_corpus FILE MIB\n");
    return 2;
  }
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  const uint64_t size = uint64_t(std::atoll(argv[2])) << 20;
  static const char* const words[] = {
      "the", "of", "and", "to", "a", "in", "is", "that", "for", "it", "as", "was", "with", "be", "by",
      "on", "not", "he", "this", "are", "or", "his", "from", "at", "which", "but", "have", "an", "had",
      "they", "you", "were", "their", "one", "all", "we", "can", "her", "has", "there", "been", "if",
      "more", "when", "will", "would", "who", "so", "no", "street", "river", "Town", "north", "Road",
      "invoice", "letter", "report", "quick", "brown", "fox", "lazy", "dog", "water", "stone", "light"};
  const int count = sizeof words / sizeof words[0];
  uint64_t state = 0x9E3779B97F4A7C15ULL;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  // About one "zebra" in ten million bytes.
  const uint64_t zebraEvery = uint64_t(1) << 30 >> 7;
  std::string line;
  uint64_t written = 0;
  uint64_t nextZebra = zebraEvery / 2;
  while (written < size) {
    line.clear();
    int lineWords = 6 + int(next() % 10);
    for (int w = 0; w < lineWords; ++w) {
      if (w) line += ' ';
      uint64_t r = next();
      if (written + line.size() >= nextZebra) {
        line += "Zebra";
        nextZebra += zebraEvery;
      } else if (r % 1000 < 39) {
        line += (r >> 20) % 2 ? "mill" : "Mill";
      } else {
        line += words[(r >> 10) % count];
      }
    }
    line += '\n';
    size_t take = line.size();
    if (written + take > size) take = size_t(size - written);
    std::fwrite(line.data(), 1, take, out);
    written += take;
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
