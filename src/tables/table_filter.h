// The one filter the runs set on a table, FIELD= 'value' (the value quoted as
// QuotedStr quotes it), and the index that answers it. The Horalia-to-Séneca
// run filters SOLUC once per teacher: walking the whole table each time would
// make the run grow with the square of the timetable, so the records are
// grouped by the filtered field's text once, and the groups kept until a
// record is stored.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tables {

// The field name and the value of a filter expression, or nothing when the
// expression has any other form.
struct FilterExpression {
  std::string field;
  std::string value;
};
std::optional<FilterExpression> ParseFilter(std::string_view expression);

// The records whose filtered field reads a given text, in stored order.
class FilterIndex {
 public:
  // The text of the field in record n, or nothing for a deleted record.
  using FieldText = std::function<std::optional<std::string>(std::size_t record)>;

  // The numbers of the records among `recordCount` whose field `field` reads
  // exactly `value`, deleted records left out. Built on the first call for a
  // field; later calls for the same field only look the value up.
  const std::vector<std::size_t>& Matches(std::size_t field, const std::string& value,
                                          std::size_t recordCount, const FieldText& textOf);
  // Drops everything: a record was stored or changed.
  void Forget();

 private:
  static constexpr std::size_t kNoField = static_cast<std::size_t>(-1);
  std::size_t indexedField_ = kNoField;
  std::unordered_map<std::string, std::vector<std::size_t>> recordsByValue_;
  std::vector<std::size_t> none_;
};

}  // namespace tables
