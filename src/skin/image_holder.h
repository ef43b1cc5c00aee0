// An invisible holder of one picture, or of none: what the skin loader fills and the layers of
// the face draw from.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "core/bitmap.h"

namespace sv {

// Holders that are copied share their picture: a skin's set of pictures for one kind of taskbar
// holds the first set's picture wherever it has none of its own, and a frame and its mask may be
// one file, without a second copy of the pixels. A picture is never changed through a shared
// holder: changing it gives that holder a picture of its own first.
class ImageHolder {
 public:
  ImageHolder() = default;
  ImageHolder(std::nullopt_t) {}  // NOLINT: holds nothing, as an empty optional
  ImageHolder(Bitmap picture)     // NOLINT: holds the picture, as an optional would
      : picture_(std::make_shared<Bitmap>(std::move(picture))) {}
  ImageHolder(std::optional<Bitmap> picture) {  // NOLINT
    if (picture) picture_ = std::make_shared<Bitmap>(std::move(*picture));
  }

  bool has_value() const { return picture_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  void reset() { picture_.reset(); }

  const Bitmap& operator*() const { return *picture_; }
  const Bitmap* operator->() const { return picture_.get(); }
  // For a change of the picture (tests paint into a loaded skin): a picture this holder shares
  // is copied first, so no other holder sees the change.
  Bitmap& operator*() { return own(); }
  Bitmap* operator->() { return &own(); }

  // Whether both hold the very same picture (not only equal pixels).
  bool sharesPictureWith(const ImageHolder& other) const {
    return picture_ && picture_ == other.picture_;
  }

  // Both empty, or both holding pictures of equal size and pixels.
  friend bool operator==(const ImageHolder& a, const ImageHolder& b) {
    if (!a || !b) return !a && !b;
    return a.picture_ == b.picture_ || *a.picture_ == *b.picture_;
  }

 private:
  Bitmap& own() {
    if (picture_.use_count() > 1) picture_ = std::make_shared<Bitmap>(*picture_);
    return *picture_;
  }

  std::shared_ptr<Bitmap> picture_;
};

}  // namespace sv
