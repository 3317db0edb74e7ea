#include "platform/command/prompt_text.h"

#include "platform/command/text_util.h"

namespace hub::pc::command {

std::string ExpandPrompt(std::string_view prompt, const PromptFact& fact) {
  std::string out;
  for (size_t i = 0; i < prompt.size(); ++i) {
    if (prompt[i] != '$') {
      out.push_back(prompt[i]);
      continue;
    }
    if (++i == prompt.size()) break;
    char code = UpperChar(prompt[i]);
    switch (code) {
      case 'P': case 'N': case 'D': case 'T': case 'V': out += fact(code); break;
      case 'G': out += '>'; break;
      case 'L': out += '<'; break;
      case 'B': out += '|'; break;
      case 'Q': out += '='; break;
      case '$': out += '$'; break;
      case '_': out += "\r\n"; break;
      case 'E': out += '\x1B'; break;
      case 'H': out += "\b \b"; break;
      default: break;
    }
  }
  return out;
}

}  // namespace hub::pc::command
