#pragma once

#include <cstdint>

class CFile;

// Writes 32-bit uncompressed images as TGA 2.0 files (header, pixels, the
// extension area and the footer that mark version 2):
//
//   paTgaHeader header;                 // type 2, depth 32, origin top left
//   header.m_width = width;
//   header.m_height = height;
//   if (CFile* file = files.Open("shot.tga", true, kFileModeWrite)) {
//     paTgaWriter::Write(file, pixels, header);   // rows from the top
//     (void)file->Close();
//   }
//
// The pixels are written as they are, width x height x 4 bytes, whatever
// depth the header declares: a file reader takes them as B, G, R, A.

// The 18-byte file header, field by field (written little-endian). The
// defaults are those of a screenshot: uncompressed true-colour, 32 bits, rows
// from the top (descriptor 0x20), no attribute bits declared.
struct paTgaHeader {
  uint8_t m_idLength = 0;
  uint8_t m_colourMapType = 0;
  uint8_t m_imageType = 2;
  uint16_t m_colourMapFirstEntry = 0;
  uint16_t m_colourMapLength = 0;
  uint8_t m_colourMapEntrySize = 0;
  uint16_t m_xOrigin = 0;
  uint16_t m_yOrigin = 0;
  uint16_t m_width = 0;
  uint16_t m_height = 0;
  uint8_t m_pixelDepth = 32;
  uint8_t m_imageDescriptor = 0x20;
};

class paTgaWriter {
 public:
  static constexpr int32_t kHeaderBytes = 18;
  static constexpr int32_t kExtensionAreaBytes = 495;
  static constexpr int32_t kFooterBytes = 26;

  // Writes the header, the pixels, the extension area (gamma 2.2) and the
  // footer through the file's writes, each advancing its position. Write
  // results are not checked: a short write leaves a short file. Nothing is
  // written without a file, or without pixels for a non-empty image.
  static void Write(CFile* file, const void* pixels, const paTgaHeader& header);
};
