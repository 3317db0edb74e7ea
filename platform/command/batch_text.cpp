#include "platform/command/batch_text.h"

#include "platform/command/text_util.h"

namespace hub::pc::command {

std::string ExpandBatchLine(std::string_view line, const std::vector<std::string>& params,
                            const VariableLookup& variable) {
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c != '%') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 >= line.size()) break;  // a lone % at the end
    char n = line[i + 1];
    if (n == '%') {
      out.push_back('%');
      i += 2;
    } else if (n >= '0' && n <= '9') {
      size_t k = size_t(n - '0');
      if (k < params.size()) out += params[k];
      i += 2;
    } else {
      size_t close = line.find('%', i + 1);
      if (close == std::string_view::npos) {
        ++i;  // unpaired: the % goes, the text stays
        continue;
      }
      std::string name = Upper(line.substr(i + 1, close - i - 1));
      if (std::optional<std::string> v = variable(name)) out += *v;
      i = close + 1;
    }
  }
  return out;
}

}  // namespace hub::pc::command
