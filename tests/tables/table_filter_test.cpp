/*
 * Checks the equality filter of a table. Each test starts from a fresh SOLUC table of seven
 * records, filters it by PROF and walks it to see which HORA values come through. The tests turn
 * the filter on and off, change its expression while it is on, and set it before opening. They
 * also feed it expressions it must refuse, checking the error text and that the filter stays off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/scratch_folder.h"
#include "tables/table.h"
#include "tables/table_fixture.h"

namespace tables {
namespace {

using table_fixture::ErrorOf;

class TableFilter : public ::testing::Test {
 protected:
  // HORA numbers the records 1 to 7 in append order, so a list of HORA values names exactly the
  // records a filter passed; the PROF values differ from one another only in letter case, a
  // leading blank or an inner quote.
  void SetUp() override {
    table_fixture::Create(folder_.path(), "SOLUC.DBF",
                          {{"PROF", TFieldType::ftString, 6}, {"HORA", TFieldType::ftInteger, 0}});
    table_fixture::Bind(soluc_, folder_.path(), "SOLUC", true);
    soluc_.Open();
    int hora = 0;
    for (const char* prof : {"ANA", "O'NE", "ana", "ANA", " ANA", "LUIS", "ANA"}) {
      soluc_.Append();
      soluc_.FieldByName("PROF").SetAsString(prof);
      soluc_.FieldByName("HORA").SetAsInteger(++hora);
      soluc_.Post();
    }
  }

  // The HORA of every record the filter lets through, walking from where
  // turning the filter on left the table.
  std::vector<int> Walk() {
    std::vector<int> horas;
    // There is no First here, so the result depends on where the table stood before the call; a
    // walk straight after turning the filter on checks that this lands on the first match.
    for (; !soluc_.Eof(); soluc_.Next()) horas.push_back(soluc_.FieldByName("HORA").AsInteger());
    return horas;
  }

  ScratchFolder folder_;
  TTable soluc_;
};

TEST_F(TableFilter, VisitsOnlyMatchingRecords) {
  const struct {
    const char* name;
    std::string expression;
    std::vector<int> horas;
  } cases[] = {
      {"plain", "PROF= " + QuotedStr("ANA"), {1, 4, 7}},
      {"letter case counts", "PROF= " + QuotedStr("ana"), {3}},
      {"leading blank counts", "PROF= " + QuotedStr(" ANA"), {5}},
      {"inner quote doubled", "PROF= " + QuotedStr("O'NE"), {2}},
      {"no blanks around =", "PROF='LUIS'", {6}},
      {"field name in lower case", "prof  =  'LUIS'  ", {6}},
      {"nobody", "PROF= " + QuotedStr("PEPE"), {}},
  };
  for (const auto& c : cases) {
    // For the plain case, 'ANA' passes HORA 1, 4 and 7 but not 3 ("ana") or 5 (" ANA"), so the
    // match is exact on letter case and leading blanks.
    soluc_.SetFilter(c.expression);
    soluc_.SetFiltered(true);
    EXPECT_EQ(Walk(), c.horas) << c.name;
    // RecordCount must count only the records the filter lets through, not all seven.
    EXPECT_EQ(soluc_.RecordCount(), c.horas.size()) << c.name;
    soluc_.First();
    EXPECT_EQ(Walk(), c.horas) << c.name << " (again from First)";
    soluc_.SetFiltered(false);
  }
  // The last walk ended at Eof, so seeing all seven records here shows that turning the filter off
  // also moves back to the first record.
  EXPECT_EQ(Walk().size(), 7u);
}

TEST_F(TableFilter, ChangingTheFilterWhileOnMovesToItsFirstRecord) {
  soluc_.SetFilter("PROF= 'ANA'");
  soluc_.SetFiltered(true);
  soluc_.Next();
  soluc_.SetFilter("PROF= 'LUIS'");
  // Next had moved to HORA 4; setting a new expression while filtered jumps to HORA 6, the first
  // LUIS, with no new SetFiltered call.
  EXPECT_EQ(soluc_.FieldByName("HORA").AsInteger(), 6);
}

TEST_F(TableFilter, OtherExpressionsAreRefused) {
  const char* const expressions[] = {
      "PROF= ANA",  "PROF> 'ANA'", "PROF= 'ANA' AND HORA=1", "PROF= 'A''", "PROF= \"ANA\"",
      "= 'ANA'",    "PROF",        "PROF= 'ANA'x",
  };
  for (const char* expression : expressions) {
    soluc_.SetFilter(expression);
    // Each refused expression must throw when the filter is turned on, quote itself in the message
    // and leave the table unfiltered.
    const std::string message = ErrorOf([&] { soluc_.SetFiltered(true); });
    EXPECT_NE(message.find("Filtro no admitido"), std::string::npos) << expression << ": " << message;
    EXPECT_NE(message.find(expression), std::string::npos) << expression << ": " << message;
    EXPECT_FALSE(soluc_.Filtered()) << expression;
  }
  soluc_.SetFilter("AULA= 'A1'");
  // An unknown field gets its own message; rfind with position 0 checks that the message starts
  // with this text.
  EXPECT_EQ(ErrorOf([&] { soluc_.SetFiltered(true); }).rfind("No se encuentra el campo 'AULA' en la tabla SOLUC", 0), 0u);
}

TEST_F(TableFilter, AppliesWhenOpening) {
  soluc_.Close();
  soluc_.SetFilter("PROF= 'ANA'");
  soluc_.SetFiltered(true);
  soluc_.Open();
  EXPECT_EQ(Walk(), (std::vector<int>{1, 4, 7}));
}

}  // namespace
}  // namespace tables

namespace tables {
namespace {

// The filtered records come from an index of the field's values; a record
// appended or edited after the filter was first applied must still count.
TEST_F(TableFilter, SeesRecordsStoredAfterTheFilterWasApplied) {
  soluc_.SetFilter("PROF= " + QuotedStr("LUIS"));
  soluc_.SetFiltered(true);
  EXPECT_EQ(Walk(), std::vector<int>({6}));

  soluc_.Append();
  soluc_.FieldByName("PROF").SetAsString("LUIS");
  soluc_.FieldByName("HORA").SetAsInteger(8);
  soluc_.Post();
  soluc_.SetFiltered(false);
  soluc_.First();  // HORA 1, ANA
  soluc_.Edit();
  soluc_.FieldByName("PROF").SetAsString("LUIS");
  soluc_.Post();

  soluc_.SetFiltered(true);
  EXPECT_EQ(Walk(), std::vector<int>({1, 6, 8}));
  soluc_.SetFilter("PROF= " + QuotedStr("ANA"));
  // Only 4 and 7 remain because record 1 was edited away from ANA; the walk needs no First because
  // changing the expression already moved to the first match.
  EXPECT_EQ(Walk(), std::vector<int>({4, 7}));
}

}  // namespace
}  // namespace tables
