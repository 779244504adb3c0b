// A sound clip: decoded once, shared by every source that plays it. Clips come from the
// AudioSystem (Sound, LoadClip), which decodes them for the backend it runs on when they
// are first played.
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioClip {
 public:
  // The sound's name, as loaded: "button_click".
  const std::string& name() const { return name_; }
  // Length in seconds.
  float length() const { return length_; }

 private:
  friend class AudioSystem;
  AudioClip(std::string name, float length) : name_(std::move(name)), length_(length) {}

  std::string name_;
  mutable float length_ = 0;
  // The backend's decoded samples; none under the virtual backend, which only keeps time.
  // A clip from a file is decoded when first played (or streamed, for long music), so a
  // launch reads only the headers.
  mutable std::shared_ptr<void> samples_;
  std::string path_;  // the file to decode on first play; "" when decoded already
  mutable bool stream_ = false;
  mutable bool failed_ = false;  // it did not decode: reported once, then silent
  // On a page, the file (this asset path) was still on its way when the clip was made: it is
  // measured once it is here, and a play asked for before then starts then.
  mutable std::string coming_;
};

}  // namespace engine
