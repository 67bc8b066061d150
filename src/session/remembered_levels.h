// The level and course number each course had in the CURSOST of the last
// conversion. Séneca keeps a course's key from one school year to the next,
// so the values typed last year are usually this year's too: the Séneca-to-
// Horalia run keeps them before it replaces CURSOST, and the assignment
// dialog (or the batch tool) gives them back when the user asks, never
// before.
#pragma once

#include <map>
#include <string>

struct RememberedLevel {
  std::string Nivel, Curso;  // Windows-1252, as stored; either may be blank
};

struct RememberedLevels {
  // Why there was nothing to remember.
  enum class Source {
    kNone,        // no run has looked yet, or there was no CURSOST
    kRead,        // CURSOST was read (it may still have held no levels)
    kUnreadable,  // CURSOST was there but could not be read: see Problem
  };

  Source From = Source::kNone;
  std::map<std::string, RememberedLevel> ByClave;  // CLAVE as stored, never blank
  std::string Problem;                             // Spanish, when kUnreadable
};
