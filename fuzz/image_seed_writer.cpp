// Writes the seed corpus of the image fuzz target: a tiny PNG, a tiny JPEG
// and a "BAM" container holding the two.
//   image_seed_writer FOLDER
#include <cstdio>
#include <string>

#include "engine/assets/image/image_test_support.h"
#include "seed_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const paTestBytes png = paTestPng(6, 4);
  const paTestBytes jpeg = paTestJpeg(8, 8, 50);
  const paTestBytes bam = paTestBam(jpeg, png);
  const bool ok = paFuzzWriteSeed(folder, "tiny.png", png.data(), png.size()) &&
                  paFuzzWriteSeed(folder, "tiny.jpg", jpeg.data(), jpeg.size()) &&
                  paFuzzWriteSeed(folder, "tiny.bam", bam.data(), bam.size());
  if (!ok) {
    fprintf(stderr, "failed to write the seeds in %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
