// The main window MForm as its designers laid it out: two warm panels side by
// side, one per direction, each with its heading and its "Aceptar" button,
// and a cool band below with the version, "Salir" and the help button.
#pragma once

#include "forms/form_parts.h"

namespace forms::mform {

inline constexpr Window MForm{"MForm", "Exportar e importar datos entre Horalia y Séneca", 632, 266};

// The headings of the two directions.
inline constexpr Font kHeading{"Arial", 16, true, false};
inline constexpr Font kBold{"MS Sans Serif", 11, true, false};

// Left half: Séneca to Horalia.
inline constexpr GradientPanel Draw3D2{"Draw3D2", {1, 0, 315, 169}, {0xF9D37D}, {0xFFFFFF}, {0xFFEEDD}};
inline constexpr Label Label3{"Label3", &Draw3D2, {24, 24, 265, 57},
                              "Transformar datos desde Séneca hacia Horalia ", kHeading};
inline constexpr Button BExportar{"BExportar", &Draw3D2, {96, 120, 89, 25}, "Aceptar", Glyph::Ok};

// Right half: Horalia to Séneca.
inline constexpr GradientPanel Draw3D3{"Draw3D3", {316, 0, 317, 169}, {0xF9D37D}, {0xFFFFFF}, {0xFFEEDD}};
inline constexpr Label Label4{"Label4", &Draw3D3, {8, 24, 305, 57},
                              "Transformar datos desde Horalia hacia Séneca", kHeading};
inline constexpr Button BImportar{"BImportar", &Draw3D3, {96, 120, 89, 25}, "Aceptar", Glyph::Ok};

// Bottom band.
inline constexpr GradientPanel Draw3D1{"Draw3D1", {0, 168, 633, 97}, {0xC2CDFE}, {0xCFF2FE}, {0xCCD8E6}};
inline constexpr Label Label1{"Label1", &Draw3D1, {8, 72, 227, 13}, "TransHoraliaSéneca para HZ40 V-1.0",
                              kBold, {0xFF0000}, std::nullopt, TextAlign::Left, false};
inline constexpr Button BClose{"BClose", &Draw3D1, {256, 32, 89, 25}, "&Salir", Glyph::Close};
inline constexpr Button Button1{"Button1", &Draw3D1, {264, 67, 75, 19}, "F1 AYUDA"};

inline constexpr const GradientPanel* kPanels[] = {&Draw3D2, &Draw3D3, &Draw3D1};
inline constexpr const Label* kLabels[] = {&Label3, &Label4, &Label1};
inline constexpr const Button* kButtons[] = {&BExportar, &BImportar, &BClose, &Button1};

// OpenDialogXML, the file dialog both runs start with. It lets a typed name
// that does not exist through: the runs test for the file themselves.
struct FileDialog {
  const char* Title;
  const char* Pattern;       // the one filter entry, shown as it selects
  const char* DefaultExtension;
};
inline constexpr FileDialog OpenDialogXML{"Archivo XML", "*.xml", "xml"};

}  // namespace forms::mform
