// Movies made at test time with the ffmpeg tool: every frame carries its
// number as a 4 x 4 grid of solid blocks (bit i of the number white in
// block i, row by row), which a test reads back from any picture of the
// frame at any size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace host::movie_testing {

inline constexpr int kMovieWidth = 160;
inline constexpr int kMovieHeight = 120;

// Whether the ffmpeg tool can be run.
inline bool HaveFfmpegTool() { return std::system("ffmpeg -hide_banner -version > /dev/null 2>&1") == 0; }

struct MovieSpec {
  int frames = 50;
  const char* rate = "25";         // as ffmpeg takes it: "24", "25", "30000/1001"
  const char* codec = "mpeg4";     // "mpeg4", "mjpeg"
  const char* audio = nullptr;     // null: none, else the audio codec ("pcm_s16le", "aac")
  int gop = 12;                    // frames from one key frame to the next
  int width = kMovieWidth, height = kMovieHeight;
};

// The RGB picture of frame n.
inline std::vector<uint8_t> NumberedFrame(int n, int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int block = (y * 4 / height) * 4 + (x * 4 / width);
      const uint8_t v = ((n >> block) & 1) ? 255 : 0;
      uint8_t* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
      p[0] = p[1] = p[2] = v;
    }
  }
  return rgb;
}

// Makes the movie at `path`; false when ffmpeg failed.
inline bool MakeMovie(const std::string& path, const MovieSpec& s) {
  std::string cmd = "ffmpeg -hide_banner -loglevel error -y -f rawvideo -pix_fmt rgb24 -s " +
                    std::to_string(s.width) + "x" + std::to_string(s.height) + " -r " + s.rate + " -i pipe:0";
  if (s.audio) cmd += " -f lavfi -i sine=frequency=440:sample_rate=48000 -shortest -c:a " + std::string(s.audio);
  cmd += " -c:v " + std::string(s.codec) + " -q:v 2 -g " + std::to_string(s.gop);
  if (std::string(s.codec) == "mjpeg") cmd += " -pix_fmt yuvj420p";
  cmd += " \"" + path + "\"";
  FILE* pipe = ::popen(cmd.c_str(), "w");
  if (!pipe) return false;
  for (int n = 0; n < s.frames; ++n) {
    std::vector<uint8_t> rgb = NumberedFrame(n, s.width, s.height);
    if (std::fwrite(rgb.data(), 1, rgb.size(), pipe) != rgb.size()) break;
  }
  return ::pclose(pipe) == 0 && std::filesystem::exists(path);
}

// The number a picture of 0x00RRGGBB pixels shows (-1 when a block is
// neither dark nor light at its centre).
inline int FrameNumberOf(const std::vector<uint32_t>& pixels, int width, int height) {
  int n = 0;
  for (int block = 0; block < 16; ++block) {
    const int x = (block % 4) * width / 4 + width / 8;
    const int y = (block / 4) * height / 4 + height / 8;
    const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    const int green = static_cast<int>((p >> 8) & 0xFF);
    if (green > 160)
      n |= 1 << block;
    else if (green > 90)
      return -1;
  }
  return n;
}

inline std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace host::movie_testing
