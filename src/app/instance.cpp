/*
 * Turns a command line into the bytes one start passes to another, turns such bytes back, and
 * decides which role a start takes. startInstance tries the claim first and encodes only when that
 * fails, so the first start never builds a payload. Both directions apply the same byte and
 * argument limits, and both yield no value instead of a shortened command line.
 */
#include "app/instance.h"

#include "core/text_codec.h"

namespace sv {

std::optional<std::vector<std::uint8_t>> encodeHandOver(const CommandLine& commandLine) {
  if (commandLine.arguments.size() > kHandOverMaxArguments) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  const auto append = [&bytes](const std::string& text) {
    const std::optional<std::u16string> units = utf8ToUtf16(text);
    // A U+0000 inside a text would read as its end on the other side and split one argument into
    // two.
    if (!units || units->find(u'\0') != std::u16string::npos) return false;
    for (const char16_t u : *units) {
      bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    // The limit includes the ending zero unit, and exactly kHandOverMaxBytes still passes. The
    // argument "A" adds four bytes: 41 00 00 00.
    return bytes.size() <= kHandOverMaxBytes;
  };
  if (!append(commandLine.workingFolder)) return std::nullopt;
  for (const std::string& argument : commandLine.arguments) {
    if (!append(argument)) return std::nullopt;
  }
  return bytes;
}

std::optional<CommandLine> decodeHandOver(std::span<const std::uint8_t> payload) {
  // The even size is what keeps payload[i + 1] in range in the loop below.
  if (payload.empty() || payload.size() % 2 != 0 || payload.size() > kHandOverMaxBytes) {
    return std::nullopt;
  }
  std::vector<std::string> texts;
  std::u16string current;
  for (std::size_t i = 0; i < payload.size(); i += 2) {
    const auto unit = static_cast<char16_t>(payload[i] | (payload[i + 1] << 8));
    if (unit != 0) {
      current.push_back(unit);
      continue;
    }
    // Every surrogate must stand in a pair: a lone one is no text a start of ours sends.
    for (std::size_t k = 0; k < current.size(); ++k) {
      const char16_t c = current[k];
      if (c >= 0xD800 && c <= 0xDBFF) {
        // The bounds test comes first, so a high surrogate at the end is refused without reading
        // past it. D83D DE00 passes as a pair, and the extra ++k skips its second half.
        if (k + 1 >= current.size() || current[k + 1] < 0xDC00 || current[k + 1] > 0xDFFF) {
          return std::nullopt;
        }
        ++k;
      } else if (c >= 0xDC00 && c <= 0xDFFF) {
        return std::nullopt;
      }
    }
    texts.push_back(utf16ToUtf8(current));
    current.clear();
    // The one extra text is the working folder: 65 texts pass, the 66th ends the decoding.
    if (texts.size() > kHandOverMaxArguments + 1) return std::nullopt;
  }
  // The last text must be ended too.
  if (!current.empty() || texts.empty()) return std::nullopt;
  CommandLine commandLine;
  commandLine.workingFolder = std::move(texts.front());
  commandLine.arguments.assign(std::make_move_iterator(texts.begin() + 1),
                               std::make_move_iterator(texts.end()));
  return commandLine;
}

StartResult startInstance(InstanceGate& gate, const CommandLine& commandLine,
                          const std::function<int()>& runFirst) {
  // An empty runFirst counts as a run with exit code 0.
  if (gate.claim()) return {StartRole::First, runFirst ? runFirst() : 0};
  // A command line beyond the limits is not sent at all: the receiver would refuse it.
  const std::optional<std::vector<std::uint8_t>> payload = encodeHandOver(commandLine);
  if (!payload) return {StartRole::Unreached, 0};
  return {gate.handOver(*payload) ? StartRole::HandedOver : StartRole::Unreached, 0};
}

}  // namespace sv
