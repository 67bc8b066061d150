/*
 * Parses the one filter form NAME = 'value' and answers it from a grouping of record numbers by
 * one field's text. ParseFilter yields the name and the unquoted value. FilterIndex::Matches
 * builds the grouping on the first call for a field, and later calls for that field only look up;
 * Forget must follow any change to the records.
 */
#include "tables/table_filter.h"

namespace tables {

std::optional<FilterExpression> ParseFilter(std::string_view expression) {
  std::size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < expression.size() && expression[i] == ' ') ++i;
  };
  const auto isNameChar = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  FilterExpression parsed;
  skipBlanks();
  const std::size_t nameStart = i;
  while (i < expression.size() && isNameChar(expression[i])) ++i;
  parsed.field = std::string(expression.substr(nameStart, i - nameStart));
  skipBlanks();
  // Fails on an empty name or a missing "=": "= 'x'" and "A 'x'" both give nothing.
  if (parsed.field.empty() || i >= expression.size() || expression[i] != '=') return std::nullopt;
  ++i;
  skipBlanks();
  if (i >= expression.size() || expression[i] != '\'') return std::nullopt;
  ++i;
  while (true) {
    if (i >= expression.size()) return std::nullopt;  // unterminated quote
    if (expression[i] == '\'') {
      // A doubled quote stands for one quote: 'O''Neil' reads O'Neil.
      if (i + 1 < expression.size() && expression[i + 1] == '\'') {
        parsed.value += '\'';
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    parsed.value += expression[i++];
  }
  skipBlanks();
  if (i != expression.size()) return std::nullopt;
  return parsed;
}

const std::vector<std::size_t>& FilterIndex::Matches(std::size_t field, const std::string& value,
                                                     std::size_t recordCount, const FieldText& textOf) {
  // Asking for another field discards the old grouping, which also ends any reference returned
  // earlier.
  if (indexedField_ != field) {
    recordsByValue_.clear();
    for (std::size_t n = 0; n < recordCount; ++n) {
      if (const std::optional<std::string> text = textOf(n)) recordsByValue_[*text].push_back(n);
    }
    indexedField_ = field;
  }
  const auto found = recordsByValue_.find(value);
  // A value no record holds gets the empty none_, never a new entry.
  return found == recordsByValue_.end() ? none_ : found->second;
}

void FilterIndex::Forget() {
  indexedField_ = kNoField;
  recordsByValue_.clear();
}

}  // namespace tables
