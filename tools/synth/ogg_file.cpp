/*
 * Turns 16-bit samples into a complete Ogg Vorbis file held in a string, and back. Encoding feeds
 * frames to libvorbis in chunks, and the packets that come out pass through a libogg stream that
 * groups them into pages, which are appended to the string. Decoding runs the other way:
 * libvorbisfile pulls bytes from the string through callbacks and the samples pile up in the
 * WavData. ReadOgg puts loading from disk in front of that.
 */
#include "tools/synth/ogg_file.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace synth {

namespace {

// Copies at once, because the page points into libogg's own buffers, which the next call on the
// stream may reuse.
void Append(std::string* file, const ogg_page& page) {
  file->append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
  file->append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}

// The encoder's state, released in the right order whichever way encoding ends.
struct Encoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  // Stays false when libvorbis refuses the format, so the destructor then clears only what the
  // constructor set up.
  bool started = false;

  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Encoder() {
    if (started) {
      ogg_stream_clear(&stream);
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    // The info goes last: the dsp state keeps a pointer to it and reads it while being cleared.
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
};

// Hands libvorbisfile the bytes of a file held in memory.
struct Reader {
  // Borrowed; the string must outlive the reader.
  const std::string* file;
  size_t at = 0;

  // Follows fread: returns whole items, fewer near the end and 0 at the end. Seek keeps `at`
  // within the file, so the subtraction cannot wrap.
  static size_t Read(void* out, size_t size, size_t count, void* self) {
    auto* r = static_cast<Reader*>(self);
    const size_t want = size * count;
    const size_t n = std::min(want, r->file->size() - r->at);
    std::memcpy(out, r->file->data() + r->at, n);
    r->at += n;
    return size ? n / size : 0;
  }
  // Follows fseek: a refused move returns -1 and leaves the position alone. In a 1000-byte file,
  // -100 from SEEK_END lands on 900, and landing on 1000 itself is allowed.
  static int Seek(void* self, ogg_int64_t offset, int whence) {
    auto* r = static_cast<Reader*>(self);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? ogg_int64_t(r->at)
                                                  : ogg_int64_t(r->file->size());
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(r->file->size())) return -1;
    r->at = size_t(to);
    return 0;
  }
  static long Tell(void* self) { return long(static_cast<Reader*>(self)->at); }
};

}  // namespace

bool EncodeOgg(const WavData& wav, uint32_t serial, float quality, std::string* file,
               std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (wav.channels < 1 || wav.channels > 2) return fail("only one or two channels are encoded");
  Encoder e;
  if (vorbis_encode_init_vbr(&e.info, wav.channels, wav.sampleRate, quality) != 0)
    return fail("libvorbis cannot encode " + std::to_string(wav.channels) + " channel(s) at " +
                std::to_string(wav.sampleRate) + " Hz, quality " + std::to_string(quality));
  vorbis_analysis_init(&e.dsp, &e.info);
  vorbis_block_init(&e.dsp, &e.block);
  ogg_stream_init(&e.stream, int(serial));
  e.started = true;

  // Cleared only once the format is accepted, so a failed call leaves the caller's string
  // untouched.
  file->clear();
  ogg_packet id, comments, codebooks;
  vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &codebooks);
  // Vorbis requires these three headers first, in this order.
  ogg_stream_packetin(&e.stream, &id);
  ogg_stream_packetin(&e.stream, &comments);
  ogg_stream_packetin(&e.stream, &codebooks);
  ogg_page page;
  // The headers end their own page, as decoders expect.
  while (ogg_stream_flush(&e.stream, &page)) Append(file, page);

  // Blocks out of the encoder into pages; the last page carries the exact frame count, so a
  // decoder trims the codec's padding and returns what went in.
  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
      // No packet is taken here because the bitrate manager hands them out below.
      vorbis_analysis(&e.block, nullptr);
      vorbis_bitrate_addblock(&e.block);
      while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
        ogg_stream_packetin(&e.stream, &packet);
        while (ogg_stream_pageout(&e.stream, &page)) Append(file, page);
      }
    }
  };
  constexpr size_t kChunk = 4096;
  const size_t frames = wav.Frames();
  // 10000 frames go in as 4096, 4096 and 1808; draining after each chunk keeps libvorbis' buffer
  // small.
  for (size_t at = 0; at < frames; at += kChunk) {
    const size_t n = std::min(kChunk, frames - at);
    // Asked for anew each round, since libvorbis may move its storage; it holds one float array
    // per channel.
    float** buffer = vorbis_analysis_buffer(&e.dsp, int(n));
    for (int ch = 0; ch < wav.channels; ++ch)
      for (size_t f = 0; f < n; ++f) buffer[ch][f] = float(wav.At(at + f, ch));
    vorbis_analysis_wrote(&e.dsp, int(n));
    drain();
  }
  vorbis_analysis_wrote(&e.dsp, 0);  // end of stream
  drain();
  while (ogg_stream_flush(&e.stream, &page)) Append(file, page);
  return true;
}

bool DecodeOgg(const std::string& file, WavData* wav, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  Reader reader{&file};
  const ov_callbacks callbacks{Reader::Read, Reader::Seek, nullptr, Reader::Tell};
  OggVorbis_File vf;
  // A failed open cleans up after itself, so the Closer is set up only after success.
  if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0)
    return fail("not an Ogg Vorbis file");
  struct Closer {
    OggVorbis_File* vf;
    ~Closer() { ov_clear(vf); }
  } closer{&vf};
  const vorbis_info* info = ov_info(&vf, -1);
  if (!info || info->channels < 1) return fail("no Vorbis stream");
  // From here on `wav` is overwritten, so its contents count only when the result is true.
  wav->channels = info->channels;
  wav->sampleRate = int(info->rate);
  wav->bitsPerSample = 16;
  wav->formatTag = 1;
  wav->samples.clear();
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  if (total > 0) wav->samples.reserve(size_t(total) * size_t(info->channels));
  constexpr int kBigEndian = std::endian::native == std::endian::big;
  char buffer[8192];
  for (;;) {
    int section = 0;
    // Asks for signed 16-bit samples in the machine's own byte order, so they can be copied
    // straight into int16_t. The result is in bytes: 4096 of them are 2048 samples, or 1024 stereo
    // frames.
    const long got = ov_read(&vf, buffer, sizeof buffer, kBigEndian, 2, 1, &section);
    if (got == 0) break;
    if (got < 0) return fail("a damaged Vorbis stream");
    // A chained stream could change rate or channel count, and WavData holds just one format.
    if (section != 0) return fail("more than one stream in the file");
    const size_t n = size_t(got) / 2;
    const size_t old = wav->samples.size();
    wav->samples.resize(old + n);
    std::memcpy(wav->samples.data() + old, buffer, n * 2);
  }
  return true;
}

bool ReadOgg(const std::string& path, WavData* wav, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot open";
    return false;
  }
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  if (DecodeOgg(file, wav, &why)) return true;
  if (error) *error = path + ": " + why;
  return false;
}

}  // namespace synth
