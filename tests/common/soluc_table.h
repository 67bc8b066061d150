// Horalia's solution table SOLUC written by the tests themselves: PROF, DIA,
// HORA, AULA, CODGRUPO, ASIG, TAREA, as the Horalia-to-Séneca run reads it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/working_table_rows.h"
#include "tables/table.h"

// How SOLUC stores DIA and HORA: Horalia may use numbers or digits in text.
enum class DayHourType { kNumeric, kText };

// Writes a SOLUC of PROF, DIA, HORA, AULA, CODGRUPO, ASIG, TAREA. With
// numeric DIA and HORA the rows' digits are stored as numbers.
inline void WriteSoluc(const std::filesystem::path& folder, DayHourType type,
                       const std::vector<TableRow>& rows, const std::string& fileName = "SOLUC.DBF") {
  using tables::TFieldType;
  tables::TTable soluc;
  soluc.SetDatabaseName(folder.string());
  soluc.SetTableName(fileName);
  soluc.SetTableType(tables::TTableType::ttDBase);
  soluc.FieldDefs.Clear();
  soluc.FieldDefs.Add("PROF", TFieldType::ftString, 4);
  const bool numeric = type == DayHourType::kNumeric;
  soluc.FieldDefs.Add("DIA", numeric ? TFieldType::ftInteger : TFieldType::ftString, numeric ? 0 : 2);
  soluc.FieldDefs.Add("HORA", numeric ? TFieldType::ftInteger : TFieldType::ftString, numeric ? 0 : 2);
  soluc.FieldDefs.Add("AULA", TFieldType::ftString, 4);
  soluc.FieldDefs.Add("CODGRUPO", TFieldType::ftString, 4);
  soluc.FieldDefs.Add("ASIG", TFieldType::ftString, 4);
  soluc.FieldDefs.Add("TAREA", TFieldType::ftString, 4);
  soluc.CreateTable();
  soluc.SetActive(true);
  for (const TableRow& row : rows) {
    soluc.Append();
    for (const auto& [field, value] : row) {
      const bool number = numeric && (field == "DIA" || field == "HORA");
      if (number) soluc.FieldByName(field).SetAsInteger(std::stoi(value));
      else soluc.FieldByName(field).SetAsString(value);
    }
    soluc.Post();
  }
  soluc.SetActive(false);
}
