// Modal message boxes as the window logic asks for them; a toolkit shows them.
#pragma once

#include <string>

namespace sv {

enum class MessageIcon { Critical, Question, Exclamation, Information };
enum class MessageButtons { Ok, YesNo };
// The answers carry the values the system tests for (Yes is 6).
enum class MessageAnswer { Ok = 1, Yes = 6, No = 7 };

struct MessageSpec {
  std::string text;   // UTF-8; lines joined by CR LF
  std::string title;  // UTF-8
  MessageIcon icon = MessageIcon::Information;
  MessageButtons buttons = MessageButtons::Ok;

  friend bool operator==(const MessageSpec&, const MessageSpec&) = default;
};

}  // namespace sv
