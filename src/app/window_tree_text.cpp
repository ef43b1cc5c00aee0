// Reading and writing the taskbar report, and recording a live tree into one.
#include "app/window_tree_text.h"

#include <array>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace sv {

namespace {

// --- Names of the enumerations -----------------------------------------------------------------

template <class E>
struct Named {
  E value;
  std::string_view name;
};

// The writer and the reader share these tables, so a word written by nameOf is read back by
// valueOf. The array sizes are given by hand: a new enumerator needs both an entry and a larger
// count.
constexpr std::array<Named<AutomationOutcome>, 4> kOutcomes = {{
    {AutomationOutcome::Found, "found"},
    {AutomationOutcome::NotFound, "not-found"},
    {AutomationOutcome::Failed, "failed"},
    {AutomationOutcome::TimedOut, "timed-out"},
}};
constexpr std::array<Named<TaskbarKind>, 2> kKinds = {{
    {TaskbarKind::Primary, "primary"},
    {TaskbarKind::Secondary, "secondary"},
}};
constexpr std::array<Named<TaskbarEdge>, 4> kEdges = {{
    {TaskbarEdge::Bottom, "bottom"},
    {TaskbarEdge::Top, "top"},
    {TaskbarEdge::Left, "left"},
    {TaskbarEdge::Right, "right"},
}};
constexpr std::array<Named<ClockMethod>, 6> kMethods = {{
    {ClockMethod::Classic, "classic"},
    {ClockMethod::ClockButton, "clock-button"},
    {ClockMethod::ClockBridge, "clock-bridge"},
    {ClockMethod::Automation, "automation"},
    {ClockMethod::Fallback, "fallback"},
    {ClockMethod::None, "none"},
}};

// Linear search by value, which is enough for tables of two to six entries.
template <class E, std::size_t N>
std::string_view nameOf(const std::array<Named<E>, N>& names, E value) {
  for (const auto& n : names) {
    if (n.value == value) return n.name;
  }
  // No table holds this word, so a line written with it is refused by the reader and listed as a
  // problem instead of turning into a wrong value.
  return "?";
}

// The reverse of nameOf. The match is exact and case-sensitive, so "Found" gives none where
// "found" gives AutomationOutcome::Found.
template <class E, std::size_t N>
std::optional<E> valueOf(const std::array<Named<E>, N>& names, std::string_view name) {
  for (const auto& n : names) {
    if (n.name == name) return n.value;
  }
  return std::nullopt;
}

// --- Writing
// --------------------------------------------------------------------------------------

constexpr char kHex[] = "0123456789abcdef";

// Writes the quoted form that tokenize undoes. The quotes are written even around an empty text,
// because Fields::text() accepts quoted tokens only, and without them the empty field would vanish
// between two spaces.
void putText(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char ch : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative, pass the test below 0x20
    // and index kHex out of range. As unsigned it is 195 and is copied as it is.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Two digits are written in each case, high half first: byte 0x1B gives 1 and 11, so \x1b.
        // The fixed length lets the reader tell the escape from a hexadecimal letter that follows
        // it as text.
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

void putId(std::string& out, NativeWindow id) {
  // The digit loop below produces nothing for 0 and would leave a bare "0x", which parseId
  // refuses.
  if (id == 0) {
    out += '0';
    return;
  }
  // Two hexadecimal digits for each byte of the handle, so the largest value just fits.
  char digits[2 * sizeof(NativeWindow)];
  std::size_t n = 0;
  // Digits come out lowest first and are then emitted backwards: 0x1A2B is stored as b, 2, a, 1
  // and written as 0x1a2b.
  for (NativeWindow v = id; v != 0; v >>= 4) digits[n++] = kHex[v & 0xF];
  out += "0x";
  while (n > 0) out.push_back(digits[--n]);
}

// The order left, top, right, bottom must stay the same as in Fields::rect(), since the numbers
// carry no labels.
void putRect(std::string& out, const ScreenRect& r) {
  out += std::to_string(r.left) + ' ' + std::to_string(r.top) + ' ' + std::to_string(r.right) +
         ' ' + std::to_string(r.bottom);
}

// The three leading fields are positional and must come first. The options follow only where they
// differ from the defaults of WindowRecord, so leaving one out and reading the line back gives the
// same record.
void putWindow(std::string& out, const WindowRecord& w) {
  out += "window ";
  putId(out, w.id);
  out += ' ';
  putId(out, w.parent);
  out += ' ';
  putText(out, w.className);
  if (w.rect) {
    out += " rect ";
    putRect(out, *w.rect);
  }
  if (w.visible) out += " visible";
  if (w.topMost) out += " topmost";
  if (!w.process.empty()) {
    out += " process ";
    putText(out, w.process);
  }
  if (w.dpi != 0) out += " dpi " + std::to_string(w.dpi);
  if (w.monitor) {
    out += " monitor ";
    putRect(out, *w.monitor);
  }
  out += '\n';
}

void putAutomation(std::string& out, const AutomationRecord& a) {
  out += "automation ";
  putId(out, a.taskbar);
  out += ' ';
  out += nameOf(kOutcomes, a.answer.outcome);
  // A found clock gets its rectangle written even if it is all zeros. For the other outcomes the
  // rectangle appears only when it holds something, so that no content of the answer is dropped.
  if (a.answer.outcome == AutomationOutcome::Found || a.answer.clock != ScreenRect{}) {
    out += " rect ";
    putRect(out, a.answer.clock);
  }
  out += '\n';
  // The elements follow their own automation line directly, because readElement looks the taskbar
  // up among the automation lines already read. Their order in the vector is the order of the
  // lines.
  for (const AutomationElement& e : a.answer.elements) {
    out += "element ";
    putId(out, a.taskbar);
    out += ' ';
    putText(out, e.className);
    out += ' ';
    putText(out, e.automationId);
    out += ' ';
    putText(out, e.name);
    if (e.rect) {
      out += " rect ";
      putRect(out, *e.rect);
    }
    out += '\n';
  }
}

// --- Reading
// --------------------------------------------------------------------------------------

struct Token {
  std::string text;
  // Keeps a quoted "rect" apart from the keyword rect, and an empty quoted text apart from a
  // missing field.
  bool quoted = false;
};

// Returns -1 for anything that is no digit. Capitals are accepted although the writer uses small
// letters, so hand-edited files can be read.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits a line into fields; none, with the reason, when a quoted text is broken.
std::optional<std::vector<Token>> tokenize(std::string_view line, std::string& why) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
  // Each turn skips the blanks and takes one field. The loop is left only by a return: with the
  // tokens at the end of the line, or with none and `why` set.
  while (true) {
    while (i < line.size() && isSpace(line[i])) ++i;
    if (i == line.size()) return tokens;
    Token t;
    // A bare word runs to the next space or tab. A quote inside it is an ordinary character: ab"c
    // is one unquoted token.
    if (line[i] != '"') {
      while (i < line.size() && !isSpace(line[i])) t.text.push_back(line[i++]);
      tokens.push_back(std::move(t));
      continue;
    }
    t.quoted = true;
    ++i;
    bool closed = false;
    while (i < line.size()) {
      const char c = line[i++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c != '\\') {
        t.text.push_back(c);
        continue;
      }
      // A backslash as the last character leaves `closed` false, so it is reported below as a text
      // that does not end.
      if (i == line.size()) break;
      const char e = line[i++];
      switch (e) {
        case '"':
          t.text.push_back('"');
          break;
        case '\\':
          t.text.push_back('\\');
          break;
        case 'n':
          t.text.push_back('\n');
          break;
        case 'r':
          t.text.push_back('\r');
          break;
        case 't':
          t.text.push_back('\t');
          break;
        case 'x': {
          // Each digit has its own bounds check, so a line that stops right after \x or after one
          // digit is refused without reading past its end.
          const int hi = i < line.size() ? hexDigit(line[i]) : -1;
          const int lo = i + 1 < line.size() ? hexDigit(line[i + 1]) : -1;
          if (hi < 0 || lo < 0) {
            why = "a \\x escape without two hexadecimal digits";
            return std::nullopt;
          }
          // For \x7f this is 7 * 16 + 15 = 127. Exactly two digits are consumed, so \x1bc reads as
          // byte 0x1B followed by the letter c.
          t.text.push_back(static_cast<char>(hi * 16 + lo));
          i += 2;
          break;
        }
        default:
          why = "an unknown escape in a quoted text";
          return std::nullopt;
      }
    }
    if (!closed) {
      why = "a quoted text that does not end";
      return std::nullopt;
    }
    // Fields need a blank between them: "a"b is refused rather than split into two tokens.
    if (i < line.size() && !isSpace(line[i])) {
      why = "a quoted text followed by other characters";
      return std::nullopt;
    }
    tokens.push_back(std::move(t));
  }
}

// Accepts an optional minus sign and decimal digits only; a plus sign, blanks or an empty text
// give none.
std::optional<std::int32_t> parseInt32(std::string_view s) {
  bool negative = false;
  if (!s.empty() && s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  // Ten digits are enough for 2147483648, and the cap keeps the sum at 9999999999 or less, far
  // inside 64 bits. It counts leading zeros too, so eleven digits are refused whatever their
  // value.
  if (s.empty() || s.size() > 10) return std::nullopt;
  std::int64_t v = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (negative) v = -v;
  // Ten digits can still exceed 32 bits. The sign is applied first so that -2147483648 passes
  // while 2147483648 is refused.
  if (v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(v);
}

std::optional<NativeWindow> parseId(std::string_view s) {
  constexpr NativeWindow kMax = std::numeric_limits<NativeWindow>::max();
  NativeWindow v = 0;
  // A prefix without digits, "0x", is too short for this branch and fails in the decimal loop at
  // the x.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    for (const char c : s) {
      const int d = hexDigit(c);
      // Tested before the shift: if one of the top four bits were already in use, shifting would
      // push it out and yield another window's ID. Leading zeros do no harm, as v stays 0.
      if (d < 0 || v > (kMax >> 4)) return std::nullopt;
      v = (v << 4) | static_cast<NativeWindow>(d);
    }
    return v;
  }
  if (s.empty()) return std::nullopt;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<NativeWindow>(c - '0');
    // Rearranged from v * 10 + d > kMax so that the test itself cannot overflow. With a maximum of
    // 255 and v = 25, the digit 5 gives 250 / 10 = 25 and passes, while 6 gives 249 / 10 = 24 and
    // is refused.
    if (v > (kMax - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

// The fields of one line, taken from the front; every taker fails without moving on.
class Fields {
 public:
  explicit Fields(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  bool atEnd() const { return next_ == tokens_.size(); }
  // A bare word (a keyword, a number).
  std::optional<std::string_view> word() {
    // A quoted token is never taken as a word, so a text cannot pass for a keyword or a number.
    // The view returned points into tokens_ and is valid only while this object lives.
    if (atEnd() || tokens_[next_].quoted) return std::nullopt;
    return tokens_[next_++].text;
  }
  std::optional<std::string> text() {
    if (atEnd() || !tokens_[next_].quoted) return std::nullopt;
    return tokens_[next_++].text;
  }
  std::optional<std::int32_t> int32() {
    // word() moves on as soon as it finds a bare word, before the number is checked, so the
    // position has to be put back when parsing fails.
    const std::size_t at = next_;
    const auto w = word();
    const auto v = w ? parseInt32(*w) : std::nullopt;
    if (!v) next_ = at;
    return v;
  }
  std::optional<NativeWindow> id() {
    const std::size_t at = next_;
    const auto w = word();
    const auto v = w ? parseId(*w) : std::nullopt;
    if (!v) next_ = at;
    return v;
  }
  // Four numbers or nothing: after "1 2 3" and no fourth number, the position goes back to before
  // the 1.
  std::optional<ScreenRect> rect() {
    const std::size_t at = next_;
    const auto l = int32();
    const auto t = l ? int32() : std::nullopt;
    const auto r = t ? int32() : std::nullopt;
    const auto b = r ? int32() : std::nullopt;
    if (!b) {
      next_ = at;
      return std::nullopt;
    }
    return ScreenRect{*l, *t, *r, *b};
  }

 private:
  std::vector<Token> tokens_;
  std::size_t next_ = 0;
};

class Reader {
 public:
  // Meant for one call per Reader, since the result is moved out at the end and the sets of known
  // IDs are not reset.
  WindowTreeReadResult read(std::string_view text) {
    std::size_t lineNumber = 0;
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      // A last line without a line end takes all that is left. A line end at the very end of the
      // text does not start another, empty line.
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      ++lineNumber;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      readLine(line, lineNumber);
    }
    // Reached when the text held no header and no record, for example only comments. The line
    // given is the last one read, or 0 for an empty text.
    if (!headerSeen_) problem(lineNumber, "no header line");
    return std::move(result_);
  }

 private:
  void problem(std::size_t line, std::string what) {
    // Counted before the cap is checked, so problemCount goes on growing when the list is full and
    // a caller can tell how many were left out.
    ++result_.problemCount;
    if (result_.problems.size() < kMaxTextProblems) {
      result_.problems.push_back(TextProblem{line, std::move(what)});
    }
  }

  void readLine(std::string_view line, std::size_t number) {
    // Blank lines have to be ruled out first, because front() must not be called on an empty view.
    const auto blank = line.find_first_not_of(" \t") == std::string_view::npos;
    if (blank || line.front() == '#') return;
    std::string why;
    auto tokens = tokenize(line, why);
    if (!tokens) {
      problem(number, why);
      return;
    }
    Fields f(std::move(*tokens));
    const auto keyword = f.word();
    if (!keyword) {
      problem(number, "a line that does not begin with a keyword");
      return;
    }
    // A copy of its own, used both for the comparisons and for the messages.
    const std::string record(*keyword);
    if (record == "sellvantorium-window-tree") {
      const auto version = f.word();
      if (headerSeen_) {
        problem(number, "a second header line");
      } else if (!version || *version != "1" || !f.atEnd()) {
        // Reported but not fatal: the records that follow are still read by the rules of version
        // 1.
        problem(number, "a header of another version; read as version 1");
      }
      headerSeen_ = true;
      return;
    }
    if (!headerSeen_) {
      problem(number, "no header line before the first record");
      // Set although no header was met, so that a file without one gives this problem once and not
      // for each record.
      headerSeen_ = true;
    }
    std::string failure;
    if (record == "face") {
      failure = readFace(f);
    } else if (record == "window") {
      failure = readWindow(f);
    } else if (record == "automation") {
      failure = readAutomation(f);
    } else if (record == "element") {
      failure = readElement(f);
    } else if (record == "decision") {
      failure = readDecision(f);
    } else {
      failure = "an unknown record \"" + record.substr(0, 40) + "\"";
    }
    // The read methods return an empty string for success, else the reason. The first word is cut
    // to 40 bytes so that a damaged file with a huge word cannot swell the message.
    if (!failure.empty()) problem(number, record.substr(0, 40) + ": " + failure);
  }

  std::string readFace(Fields& f) {
    const auto w = f.int32();
    const auto h = w ? f.int32() : std::nullopt;
    if (!h || !f.atEnd()) return "expected: face W H";
    // The first face line wins; the size already stored is kept.
    if (result_.document.faceSize) return "a second face line";
    result_.document.faceSize = Size{*w, *h};
    return {};
  }

  // Builds the record aside and adds it as the last step, so a line with an error anywhere leaves
  // the document unchanged.
  std::string readWindow(Fields& f) {
    WindowRecord w;
    const auto id = f.id();
    // Each field is taken only if the one before it was there, so testing the last one covers them
    // all. The other record readers use the same chain.
    const auto parent = id ? f.id() : std::nullopt;
    auto cls = parent ? f.text() : std::nullopt;
    if (!cls) return "expected: window ID PARENT \"CLASS\"";
    if (*id == 0) return "a window with the ID 0";
    w.id = *id;
    w.parent = *parent;
    w.className = std::move(*cls);
    while (!f.atEnd()) {
      // A quoted token gives no word and thus an empty option, which ends in the last branch. That
      // return matters: the position has not moved, so going on would loop forever. Options may
      // come in any order, and a repeated one replaces the earlier value.
      const auto option = f.word().value_or("");
      if (option == "rect") {
        w.rect = f.rect();
        if (!w.rect) return "rect without four numbers";
      } else if (option == "visible") {
        w.visible = true;
      } else if (option == "topmost") {
        w.topMost = true;
      } else if (option == "process") {
        auto p = f.text();
        if (!p) return "process without a quoted name";
        w.process = std::move(*p);
      } else if (option == "dpi") {
        const auto d = f.int32();
        if (!d) return "dpi without a number";
        w.dpi = *d;
      } else if (option == "monitor") {
        w.monitor = f.rect();
        if (!w.monitor) return "monitor without four numbers";
      } else {
        return "an unknown option";
      }
    }
    // Registered only after the whole line was understood, so a broken line does not block a later
    // correct one with the same ID.
    if (!windowIds_.insert(w.id).second) return "a second window with the same ID";
    result_.document.windows.push_back(std::move(w));
    return {};
  }

  std::string readAutomation(Fields& f) {
    AutomationRecord a;
    const auto taskbar = f.id();
    const auto word = taskbar ? f.word() : std::nullopt;
    const auto outcome = word ? valueOf(kOutcomes, *word) : std::nullopt;
    if (!outcome) return "expected: automation TASKBAR found|not-found|failed|timed-out";
    a.taskbar = *taskbar;
    a.answer.outcome = *outcome;
    if (!f.atEnd()) {
      const auto option = f.word().value_or("");
      const auto rect = option == "rect" ? f.rect() : std::nullopt;
      if (!rect || !f.atEnd()) return "expected nothing but rect L T R B after the outcome";
      a.answer.clock = *rect;
    }
    // The size before the push is the index the new record will have. emplace leaves an existing
    // entry alone, so after a duplicate line the elements still go to the first record.
    if (!automationIndex_.emplace(a.taskbar, result_.document.automation.size()).second) {
      return "a second automation line for the same taskbar";
    }
    result_.document.automation.push_back(std::move(a));
    return {};
  }

  std::string readElement(Fields& f) {
    AutomationElement e;
    const auto taskbar = f.id();
    auto cls = taskbar ? f.text() : std::nullopt;
    auto automationId = cls ? f.text() : std::nullopt;
    auto name = automationId ? f.text() : std::nullopt;
    if (!name) return "expected: element TASKBAR \"CLASS\" \"AUTOMATION-ID\" \"NAME\"";
    e.className = std::move(*cls);
    e.automationId = std::move(*automationId);
    e.name = std::move(*name);
    if (!f.atEnd()) {
      const auto option = f.word().value_or("");
      e.rect = option == "rect" ? f.rect() : std::nullopt;
      if (!e.rect || !f.atEnd()) return "expected nothing but rect L T R B after the name";
    }
    // The element belongs to the record its taskbar ID names, not to the automation line just
    // above, so elements of several taskbars may be mixed as long as each follows its own
    // automation line.
    const auto found = automationIndex_.find(*taskbar);
    if (found == automationIndex_.end()) return "an element before its taskbar's automation line";
    result_.document.automation[found->second].answer.elements.push_back(std::move(e));
    return {};
  }

  // Reads what decisionLine writes. Options that are missing keep the defaults of
  // TaskbarPlacement. The word taskbar here introduces the rectangle, while the taskbar's ID is
  // the first field.
  std::string readDecision(Fields& f) {
    TaskbarPlacement p;
    const auto taskbar = f.id();
    const auto kindWord = taskbar ? f.word() : std::nullopt;
    const auto kind = kindWord ? valueOf(kKinds, *kindWord) : std::nullopt;
    const auto edgeWord = kind ? f.word() : std::nullopt;
    const auto edge = edgeWord ? valueOf(kEdges, *edgeWord) : std::nullopt;
    const auto methodWord = edge ? f.word() : std::nullopt;
    const auto method = methodWord ? valueOf(kMethods, *methodWord) : std::nullopt;
    if (!method) return "expected: decision TASKBAR KIND EDGE METHOD";
    p.taskbar = *taskbar;
    p.kind = *kind;
    p.edge = *edge;
    p.method = *method;
    while (!f.atEnd()) {
      const auto option = f.word().value_or("");
      if (option == "taskbar") {
        const auto r = f.rect();
        if (!r) return "taskbar without four numbers";
        p.taskbarRect = *r;
      } else if (option == "clock") {
        const auto c = f.id();
        if (!c) return "clock without an ID";
        p.clockWindow = *c;
      } else if (option == "rect") {
        const auto r = f.rect();
        if (!r) return "rect without four numbers";
        p.clockRect = *r;
      } else if (option == "dpi") {
        const auto d = f.int32();
        if (!d) return "dpi without a number";
        p.dpi = *d;
      } else if (option == "topmost") {
        p.topMost = true;
      } else if (option == "windows11") {
        p.windows11 = true;
      } else if (option == "automation-root") {
        const auto r = f.id();
        if (!r) return "automation-root without an ID";
        p.automationRoot = *r;
      } else {
        return "an unknown option";
      }
    }
    // As with windows, the ID is registered after the options were read, and the first decision
    // for a taskbar is the one kept.
    if (!decisionTaskbars_.insert(p.taskbar).second) {
      return "a second decision for the same taskbar";
    }
    result_.document.decisions.push_back(p);
    return {};
  }

  WindowTreeReadResult result_;
  bool headerSeen_ = false;
  std::unordered_set<NativeWindow> windowIds_;
  // Taskbar ID to position in document.automation. An index stays right when the vector grows and
  // moves its records, which a pointer would not.
  std::unordered_map<NativeWindow, std::size_t> automationIndex_;
  std::unordered_set<NativeWindow> decisionTaskbars_;
};

// --- Recording a live tree ----------------------------------------------------------------------

// How many child entries the walk looks at in all: a tree whose lists repeat windows cannot
// make it work longer than this.
constexpr std::size_t kMaxExaminedChildren = 65536;

// Walks depth first and adds a parent before its children, with siblings in the order the tree
// gives them. seen_ keeps each window to one record, and the limits on depth, records and examined
// entries bound the work even when the tree is inconsistent.
class Recorder {
 public:
  explicit Recorder(WindowTree& tree) : tree_(tree) {}

  WindowTreeDocument record() {
    for (const std::string_view cls : {kPrimaryTaskbarClass, kSecondaryTaskbarClass}) {
      for (const NativeWindow w : tree_.topLevelWindows(cls, kMaxTopLevelOfClass)) {
        // A window may already have been recorded as a descendant of an earlier one; it is then
        // not repeated as a top-level window.
        if (w && !seen_.count(w) && room()) visit(w, 0, 0);
      }
    }
    return std::move(doc_);
  }

 private:
  // Asked right before each visit, and a visit adds one record of its own before it descends, so
  // the number of records cannot pass the limit.
  bool room() const { return doc_.windows.size() < kMaxRecordedWindows; }

  void visit(NativeWindow w, NativeWindow parent, std::size_t depth) {
    // Marked before the descent, so a window that turns up among its own descendants does not
    // start an endless recursion.
    seen_.insert(w);
    WindowRecord r;
    r.id = w;
    r.parent = parent;
    r.className = tree_.className(w);
    r.rect = tree_.windowRect(w);
    r.visible = tree_.visible(w);
    // Only record() passes 0 as the parent; the recursion passes a window that was checked to be
    // non-zero. So 0 reliably marks the top-level windows, for which these further values are
    // queried.
    if (parent == 0) {
      r.topMost = tree_.topMost(w);
      r.process = tree_.processName(w);
      r.dpi = tree_.dpi(w);
      r.monitor = tree_.monitorRect(w);
    }
    doc_.windows.push_back(std::move(r));
    // A taskbar has depth 0, so windows at depth 8 are still recorded but their children are not
    // asked for. The second test also keeps the unsigned subtraction below from wrapping around.
    if (depth == kMaxRecordedDepth || examined_ >= kMaxExaminedChildren) return;
    const std::size_t limit = std::min(kMaxChildren, kMaxExaminedChildren - examined_);
    const std::vector<NativeWindow> children = tree_.children(w, limit);
    // Counts every entry returned, including zeros and windows already seen, because those cost
    // time without adding a record and the record limit alone would not stop them.
    examined_ += children.size();
    for (const NativeWindow c : children) {
      if (c && !seen_.count(c) && room()) visit(c, w, depth + 1);
    }
  }

  WindowTree& tree_;
  WindowTreeDocument doc_;
  std::unordered_set<NativeWindow> seen_;
  std::size_t examined_ = 0;
};

}  // namespace

WindowTreeReadResult readWindowTreeText(std::string_view text) {
  return Reader().read(text);
}

// The ID and the three words are positional and come first. The taskbar's rectangle and the DPI
// are written in every case; the other options only when non-zero or true, so a missing one reads
// back as its default.
std::string decisionLine(const TaskbarPlacement& p) {
  std::string out = "decision ";
  putId(out, p.taskbar);
  out += ' ';
  out += nameOf(kKinds, p.kind);
  out += ' ';
  out += nameOf(kEdges, p.edge);
  out += ' ';
  out += nameOf(kMethods, p.method);
  out += " taskbar ";
  putRect(out, p.taskbarRect);
  if (p.clockWindow != 0) {
    out += " clock ";
    putId(out, p.clockWindow);
  }
  if (p.clockRect != ScreenRect{}) {
    out += " rect ";
    putRect(out, p.clockRect);
  }
  out += " dpi " + std::to_string(p.dpi);
  if (p.topMost) out += " topmost";
  if (p.windows11) out += " windows11";
  if (p.automationRoot != 0) {
    out += " automation-root ";
    putId(out, p.automationRoot);
  }
  return out;
}

// Keeps the order of each vector, which matters for windows: the order of lines is what carries
// the order of siblings. The header must be the first line, as the reader reports a record that
// comes before it.
std::string writeWindowTreeText(const WindowTreeDocument& document) {
  std::string out(kWindowTreeHeader);
  out += '\n';
  if (document.faceSize) {
    out += "face " + std::to_string(document.faceSize->width) + ' ' +
           std::to_string(document.faceSize->height) + '\n';
  }
  for (const WindowRecord& w : document.windows) putWindow(out, w);
  for (const AutomationRecord& a : document.automation) putAutomation(out, a);
  for (const TaskbarPlacement& p : document.decisions) out += decisionLine(p) + '\n';
  return out;
}

WindowTreeDocument recordTaskbarTrees(WindowTree& tree) {
  return Recorder(tree).record();
}

WindowTreeDocument makeTaskbarReport(WindowTree& tree, const LocatorInput& input) {
  // The trees are recorded before the locator runs. The locator is given the live tree and not
  // this recording, so a window that changes in between can differ between the two parts of the
  // report.
  WindowTreeDocument report = recordTaskbarTrees(tree);
  report.faceSize = input.faceSize;
  report.decisions = locateTaskbars(tree, input);
  if (input.answers) {
    // Goes by the decisions, so an answer held for a window that got no decision is left out, and
    // a taskbar without an answer simply has no automation line. Each answer is copied into the
    // report.
    for (const TaskbarPlacement& p : report.decisions) {
      if (const ClockAutomationAnswer* answer = input.answers->find(p.taskbar)) {
        report.automation.push_back(AutomationRecord{p.taskbar, *answer});
      }
    }
  }
  return report;
}

}  // namespace sv
