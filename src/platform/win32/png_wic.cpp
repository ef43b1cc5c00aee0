// The PNG decoder of the Windows build: the Windows Imaging Component, the system's own decoder.
//
// Each format is taken so that no conversion of the system's decides a sample: 16-bit pictures
// are copied as the decoder holds them (64bppRGBA, 48bppRGB, 16bppGray) and reduced to 8 bits
// by core/png.cpp, palette pictures as their indices and palette, whose colours core/png.cpp
// looks up; only formats of 8 bits or fewer a sample go through the format converter, to
// 32bppRGBA, which moves and widens samples without changing them.
#include <windows.h>
// After windows.h, which it builds on.
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/png.h"

namespace sv {
namespace {

using Microsoft::WRL::ComPtr;

// COM for the length of one decode, on whatever terms the thread already has it.
class ComScope {
 public:
  ComScope() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool initialised_;
};

std::string hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

// The decoder's refusal in words, for the codes a damaged PNG gives.
PngFailure refused(HRESULT hr) {
  std::string what;
  switch (hr) {
    case WINCODEC_ERR_BADHEADER:
      what = "a bad header";
      break;
    case WINCODEC_ERR_BADIMAGE:
      what = "bad image data";
      break;
    case WINCODEC_ERR_BADSTREAMDATA:
    case WINCODEC_ERR_STREAMREAD:
    case WINCODEC_ERR_STREAMNOTAVAILABLE:
      what = "data that ends early or cannot be read";
      break;
    case WINCODEC_ERR_UNKNOWNIMAGEFORMAT:
    case WINCODEC_ERR_COMPONENTNOTFOUND:
      what = "data the PNG decoder does not take";
      break;
    case WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT:
      what = "a pixel format the decoder does not take";
      break;
    case E_OUTOFMEMORY:
      what = "not enough memory";
      break;
    default:
      what = "an error";
      break;
  }
  return PngFailure{PngError::Damaged,
                    "the system's decoder reports " + what + " (" + hex(hr) + ")"};
}

// Copies the whole frame in the format it has; `bytesPerRow` must fit that format.
HRESULT copyRows(IWICBitmapSource& source, UINT height, UINT bytesPerRow,
                 std::vector<std::uint8_t>& out) {
  out.resize(static_cast<std::size_t>(bytesPerRow) * height);
  return source.CopyPixels(nullptr, bytesPerRow, static_cast<UINT>(out.size()), out.data());
}

// The bits per sample of a pixel format, as the component registry tells it; 0 when it does not.
UINT bitsPerChannel(IWICImagingFactory& factory, const WICPixelFormatGUID& format) {
  ComPtr<IWICComponentInfo> component;
  ComPtr<IWICPixelFormatInfo> info;
  UINT bits = 0;
  UINT channels = 0;
  if (FAILED(factory.CreateComponentInfo(format, &component)) || FAILED(component.As(&info)) ||
      FAILED(info->GetBitsPerPixel(&bits)) || FAILED(info->GetChannelCount(&channels)) ||
      channels == 0) {
    return 0;
  }
  return bits / channels;
}

// A 16-bit format the decoder holds, widened to RGBA: one sample of grey or three of colour a
// pixel, with or without alpha.
void widenTo16BitRgba(const std::vector<std::uint8_t>& raw, std::size_t pixels, int channels,
                      std::vector<std::uint16_t>& rgba16) {
  rgba16.resize(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    std::uint16_t s[4] = {};
    for (int c = 0; c < channels; ++c) {
      const std::size_t at =
          (i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)) * 2;
      s[c] =
          static_cast<std::uint16_t>(raw[at] | raw[at + 1] << 8);  // WIC's samples: little-endian
    }
    std::uint16_t* out = rgba16.data() + i * 4;
    if (channels == 1) {
      out[0] = out[1] = out[2] = s[0];
      out[3] = 0xFFFF;
    } else {
      out[0] = s[0];
      out[1] = s[1];
      out[2] = s[2];
      out[3] = channels == 4 ? s[3] : 0xFFFF;
    }
  }
}

}  // namespace

Result<PngSamples, PngFailure> decodePngSamples(std::span<const std::uint8_t> file,
                                                std::size_t maxPixels) {
  // A stream over memory takes a 32-bit size.
  if (file.size() > 0xFFFFFFFFu) {
    return Failure{PngFailure{PngError::Damaged, "the file is larger than 4 GiB"}};
  }
  const ComScope com;
  ComPtr<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory));
  if (FAILED(hr)) {
    return Failure{PngFailure{PngError::NoDecoder,
                              "the Windows Imaging Component could not "
                              "be started (" +
                                  hex(hr) + ")"}};
  }
  ComPtr<IWICStream> stream;
  if (FAILED(hr = factory->CreateStream(&stream)) ||
      FAILED(hr = stream->InitializeFromMemory(const_cast<BYTE*>(file.data()),
                                               static_cast<DWORD>(file.size())))) {
    return Failure{PngFailure{PngError::NoDecoder, "no stream over the file (" + hex(hr) + ")"}};
  }
  // The PNG decoder itself, not whichever decoder recognises the bytes.
  ComPtr<IWICBitmapDecoder> decoder;
  if (FAILED(hr = factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoder))) {
    return Failure{
        PngFailure{PngError::NoDecoder, "the system has no PNG decoder (" + hex(hr) + ")"}};
  }
  ComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(hr = decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand)) ||
      FAILED(hr = decoder->GetFrame(0, &frame))) {
    return Failure{refused(hr)};
  }
  UINT width = 0;
  UINT height = 0;
  WICPixelFormatGUID format{};
  if (FAILED(hr = frame->GetSize(&width, &height)) || FAILED(hr = frame->GetPixelFormat(&format))) {
    return Failure{refused(hr)};
  }
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
    return Failure{PngFailure{PngError::Damaged, "the decoder gives no size"}};
  }
  if (pixels > maxPixels) {
    return Failure{PngFailure{PngError::TooLarge,
                              std::to_string(width) + " x " + std::to_string(height) + " pixels"}};
  }
  PngSamples samples;
  samples.width = static_cast<int>(width);
  samples.height = static_cast<int>(height);
  const std::size_t count = static_cast<std::size_t>(pixels);
  std::vector<std::uint8_t> raw;

  // 16-bit formats as the decoder holds them.
  struct Wide {
    const GUID* format;
    int channels;
  };
  const Wide wide[] = {{&GUID_WICPixelFormat64bppRGBA, 4},
                       {&GUID_WICPixelFormat48bppRGB, 3},
                       {&GUID_WICPixelFormat16bppGray, 1}};
  for (const Wide& w : wide) {
    if (format != *w.format) continue;
    if (FAILED(
            hr = copyRows(*frame.Get(), height, width * 2 * static_cast<UINT>(w.channels), raw))) {
      return Failure{refused(hr)};
    }
    widenTo16BitRgba(raw, count, w.channels, samples.rgba16);
    return samples;
  }

  // Palette pictures as indices and palette.
  struct Indexed {
    const GUID* format;
    int bits;
  };
  const Indexed indexed[] = {{&GUID_WICPixelFormat1bppIndexed, 1},
                             {&GUID_WICPixelFormat2bppIndexed, 2},
                             {&GUID_WICPixelFormat4bppIndexed, 4},
                             {&GUID_WICPixelFormat8bppIndexed, 8}};
  for (const Indexed& ix : indexed) {
    if (format != *ix.format) continue;
    ComPtr<IWICPalette> palette;
    UINT entries = 0;
    if (FAILED(hr = factory->CreatePalette(&palette)) ||
        FAILED(hr = frame->CopyPalette(palette.Get())) ||
        FAILED(hr = palette->GetColorCount(&entries))) {
      return Failure{refused(hr)};
    }
    std::vector<WICColor> argb(std::min<UINT>(entries, 256));
    UINT got = 0;
    if (!argb.empty() &&
        FAILED(hr = palette->GetColors(static_cast<UINT>(argb.size()), argb.data(), &got))) {
      return Failure{refused(hr)};
    }
    std::vector<std::array<std::uint8_t, 4>> colours;
    for (UINT i = 0; i < got; ++i) {
      const WICColor c = argb[i];  // 0xAARRGGBB
      colours.push_back({static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                         static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 24)});
    }
    const UINT stride = (width * static_cast<UINT>(ix.bits) + 7) / 8;
    if (FAILED(hr = copyRows(*frame.Get(), height, stride, raw))) return Failure{refused(hr)};
    if (!expandPaletteIndices(raw, stride, samples.width, samples.height, ix.bits, colours,
                              samples.rgba8)) {
      return Failure{PngFailure{PngError::Damaged, "the decoder's palette rows are short"}};
    }
    return samples;
  }

  // Everything else through the converter: to 32bppRGBA for 8 bits a sample or fewer, which is
  // exact; a format of more bits that is none of the above to 64bppRGBA where the converter can.
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(hr = factory->CreateFormatConverter(&converter))) return Failure{refused(hr)};
  if (bitsPerChannel(*factory.Get(), format) > 8 &&
      SUCCEEDED(converter->Initialize(frame.Get(), GUID_WICPixelFormat64bppRGBA,
                                      WICBitmapDitherTypeNone, nullptr, 0.0,
                                      WICBitmapPaletteTypeCustom))) {
    if (FAILED(hr = copyRows(*converter.Get(), height, width * 8, raw)))
      return Failure{refused(hr)};
    widenTo16BitRgba(raw, count, 4, samples.rgba16);
    return samples;
  }
  converter.Reset();
  if (FAILED(hr = factory->CreateFormatConverter(&converter)) ||
      FAILED(hr = converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppRGBA,
                                        WICBitmapDitherTypeNone, nullptr, 0.0,
                                        WICBitmapPaletteTypeCustom)) ||
      FAILED(hr = copyRows(*converter.Get(), height, width * 4, samples.rgba8))) {
    return Failure{refused(hr)};
  }
  return samples;
}

}  // namespace sv
