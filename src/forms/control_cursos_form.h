// The level and course assignment dialog ControlCursos as its designers laid
// it out: the course grid on the left under its navigator, the rule by which
// unit codes are built on the right, the button that recovers last
// conversion's levels, the OK button, and the warnings and the forced exit
// that a repeated showing adds.
#pragma once

#include "forms/form_parts.h"

namespace forms::control_cursos {

inline constexpr Window ControlCursos{"ControlCursos", "Asignación de Niveles y Cursos", 672, 499};

inline constexpr GradientPanel Draw3D1{"Draw3D1", {0, 0, 672, 499}, {0x008000}, {0xFFFFFF}, {0x008000}};

inline constexpr Font kBold{"MS Sans Serif", 11, true, false};
inline constexpr Font kBoldUnderlined{"MS Sans Serif", 11, true, true};
inline constexpr Font kTitle{"MS Sans Serif", 15, true, true};

inline constexpr Label Label1{"Label1", &Draw3D1, {86, 5, 320, 20}, "ASIGNACIÓN DE NIVELES Y CURSOS",
                              kTitle, {0xFFFFFF}};
// Shown, with Label2, when OK has found a course without level or course.
inline constexpr Label Label3{"Label3", &Draw3D1, {468, 57, 190, 13}, "INCIDENCIAS EN EL TRASPASO",
                              kBoldUnderlined, {0xFF0000}, Colour{0xFFFFFF}, TextAlign::Centre, true, false};
inline constexpr Label Label2{"Label2", &Draw3D1, {473, 76, 180, 65},
                              "Se ha detectado que falta por indicar algún NIVEL  o CURSO. Complete el/los datos "
                              "que falten, para poder concluir el proceso, antes de Salir.",
                              kBold, {0x0000FF}, Colour{0xFFFBF0}, TextAlign::Left, true, false};
inline constexpr Label Label4{"Label4", &Draw3D1, {471, 158, 98, 13}, "¡ IMPORTANTE !", kBold, {0xFF0000}};
inline constexpr Label Label5{"Label5", &Draw3D1, {472, 172, 185, 52},
                              "Las Abreviaturas de sus Grupos (Unidades), se formarán, en función del NIVEL y "
                              "CURSO, del siguiente modo: ",
                              kBold, {0x800000}};
inline constexpr Label Label6{"Label6", &Draw3D1, {472, 225, 140, 39},
                              "Por ejemplo, NIVEL=ESO y CURSO=1 daría como resultado", kBold, {0x0000FF}};
inline constexpr Label Label7{"Label7", &Draw3D1, {472, 266, 175, 65},
                              "Abreviatura del Grupo = ES1A y así secuencialmente para el resto de Grupos del "
                              "mismo NIVEL y CURSO, ES1B, ES1C, ES1D, etc..",
                              kBold, {0x800080}};
// Shown, with BitBtn2, once the courses have been found incomplete.
inline constexpr Label Label8{"Label8", &Draw3D1, {464, 440, 199, 39},
                              "¡ Atención ! Si fuerza la Salida, los Datos recogidos serán INCOHERENTES.",
                              kBold, {0xFF0000}, Colour{0xFFFF00}, TextAlign::Centre, true, false};

inline constexpr Button BitBtn1{"BitBtn1", &Draw3D1, {528, 379, 75, 25}, "Aceptar", Glyph::Ok, kFormFont,
                                kBlack, true};
inline constexpr Button BitBtn2{"BitBtn2", &Draw3D1, {461, 414, 205, 24}, "Forzar Salida Sin Terminar Proceso ",
                                Glyph::None, kBold, {0xFF0000}, false, false};

// Gives back last conversion's NIVEL and CURSO to the courses still without
// them; in the free space between the rule and Aceptar. Alt+R presses it.
inline constexpr Button BRecuperar{"BRecuperar", &Draw3D1, {461, 343, 205, 25}, "&Recuperar niveles anteriores",
                                   Glyph::None, kFormFont};

inline constexpr const Label* kLabels[] = {&Label1, &Label3, &Label2, &Label4, &Label5, &Label6, &Label7, &Label8};
inline constexpr const Button* kButtons[] = {&BitBtn1, &BitBtn2, &BRecuperar};

// The course grid over CURSOST: four of its fields, in this order. ABREV and
// TURNO are not the user's business here.
inline constexpr Rect CursosTDBGrid{3, 56, 456, 433};  // within Draw3D1
struct GridColumn {
  const char* Field;
  int DisplayWidth;  // characters the column makes room for
  const char* Title;  // bold, on two lines
  bool Editable;
};
inline constexpr GridColumn kGridColumns[] = {
    {"CLAVE", 10, "CÓD.SÉNECA", false},
    {"ESTUD", 40, "ESTUDIOS", false},
    {"NIVEL", 5, "NIVEL", true},
    {"CURSO", 3, "CURSO", true},
};
inline constexpr int kGridColumnCount = 4;

// The record navigator above the grid: ten buttons, with no insert and no
// delete, because courses are edited, never added or removed.
inline constexpr Rect wwDBNavigator1{105, 29, 275, 24};  // within Draw3D1
enum class NavigatorButton { nbFirst, nbPriorPage, nbPrior, nbNext, nbNextPage, nbLast, nbEdit, nbPost, nbCancel, nbRefresh };
struct NavigatorButtonLook {
  NavigatorButton Which;
  const char* Name;
  const char* Hint;
};
inline constexpr NavigatorButtonLook kNavigatorButtons[] = {
    {NavigatorButton::nbFirst, "nbFirst", "Move to first record"},
    {NavigatorButton::nbPriorPage, "nbPriorPage", "Move backward 10 records"},
    {NavigatorButton::nbPrior, "nbPrior", "Move to prior record"},
    {NavigatorButton::nbNext, "nbNext", "Move to next record"},
    {NavigatorButton::nbNextPage, "nbNextPage", "Move forward 10 records"},
    {NavigatorButton::nbLast, "nbLast", "Move to last record"},
    {NavigatorButton::nbEdit, "nbEdit", "Edit current record"},
    {NavigatorButton::nbPost, "nbPost", "Post changes of current record"},
    {NavigatorButton::nbCancel, "nbCancel", "Cancel changes made to current record"},
    {NavigatorButton::nbRefresh, "nbRefresh", "Refresh the contents of the dataset"},
};
inline constexpr int kNavigatorButtonCount = 10;
inline constexpr int kNavigatorButtonWidth = 27;  // side by side, the navigator's full height
inline constexpr int kNavigatorPage = 10;         // records the page buttons move

}  // namespace forms::control_cursos
