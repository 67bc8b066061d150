/*
 * Parses the batch tool's command line into Options. ParseOptions first scans every argument for
 * help and version, which win wherever they appear. It then picks the command from the first
 * argument and hands the whole list to Parser. Parser walks the words after the command with a
 * cursor that option values may advance. It takes the first non-option word as the document and
 * rejects a second one, repeated options, and options the command does not accept. Every error is
 * a UsageError with a Spanish message.
 */
#include "batch/options.h"

#include <string_view>

#include "files/file_io.h"

namespace batch {

// Printed for --help and after every UsageError. The options it lists for each command are the
// ones TakeOption accepts.
const char kUsage[] =
    "Uso:\n"
    "  transorvano-batch exportar ARCHIVO.xml [--niveles-anteriores] [--niveles NIVELES.csv]\n"
    "                                         [--forzar-salida] [--htemp CARPETA]\n"
    "  transorvano-batch importar ARCHIVO.xml [--informe INFORME.csv] [--htemp CARPETA]\n"
    "  transorvano-batch --help | --version\n"
    "\n"
    "exportar  Transforma el documento de Séneca ARCHIVO.xml en las tablas de trabajo\n"
    "          de Horalia (CURSOACAD, CURSOST, ASIGNOMT, PROFT, AULAT, GRUPOST, ASIGT y\n"
    "          DIASHORAST).\n"
    "importar  Escribe el horario de Horalia (tabla SOLUC) como documento para Séneca,\n"
    "          \"ResultadoOrvano\" seguido del nombre de ARCHIVO.xml, junto a él. La\n"
    "          plantilla \"base.xml\" se toma de la carpeta actual.\n"
    "\n"
    "Opciones:\n"
    "  --niveles-anteriores   Da a cada curso sin NIVEL o sin CURSO los que tenía su CLAVE\n"
    "                         en la tabla CURSOST de la transformación anterior.\n"
    "  --niveles NIVELES.csv  Nivel y curso de cada curso del centro, un curso por línea:\n"
    "                         CLAVE;NIVEL;CURSO (texto UTF-8; una primera línea que empiece\n"
    "                         por CLAVE es la cabecera). Con --niveles-anteriores, manda\n"
    "                         el archivo en los cursos que nombra.\n"
    "  --forzar-salida        Si falta algún NIVEL o CURSO, seguir igualmente (salida\n"
    "                         forzada: las unidades sin nivel llevarán NIV).\n"
    "  --informe INFORME.csv  Lista de las sesiones de SOLUC con algún código que no está en\n"
    "                         las tablas de trabajo, para revisarla antes de subir el\n"
    "                         horario a Séneca: PROF;DIA;HORA;FALTA;CODIGO, una línea por\n"
    "                         código (texto UTF-8; se escribe también si no hay ninguno).\n"
    "  --htemp CARPETA        Carpeta de trabajo; por omisión, C:\\HTEMP.\n"
    "  -h, --help             Muestra esta ayuda.\n"
    "  --version              Muestra la versión del programa.\n"
    "\n"
    "Códigos de salida: 0 terminado, 1 error, 2 orden mal escrita,\n"
    "3 faltan niveles o cursos (solo exportar).\n";

namespace {

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

// Splits "--name=value" into name and value; a bare "--name" has no value.
struct OptionWord {
  std::string name;
  std::optional<std::string> value;
};
// Splits at the first '=', so "--htemp=C:\a=b" gives the value "C:\a=b". "--htemp=" gives an empty
// value, which Value rejects.
OptionWord SplitOption(const std::string& arg) {
  const auto equals = arg.find('=');
  if (equals == std::string::npos) return {arg, std::nullopt};
  return {arg.substr(0, equals), arg.substr(equals + 1)};
}

class Parser {
 public:
  Parser(Command command, const std::vector<std::string>& args) : command_(command), args_(args) {}

  Options Parse() {
    Options options;
    options.command = command_;
    bool haveFile = false;
    // Starts at 1 because args_[0] is the command word.
    for (next_ = 1; next_ < args_.size();) {
      const std::string& arg = args_[next_++];
      // A word of two or more characters that starts with '-' is an option; a lone "-" is taken as
      // the file name.
      if (arg.size() > 1 && arg[0] == '-') {
        TakeOption(arg, options);
      } else if (!haveFile) {
        options.archivo = files::PathFromText(arg);
        haveFile = true;
      } else {
        throw UsageError("Sobra el argumento '" + arg + "': solo se admite un ARCHIVO.xml.");
      }
    }
    // args_[0] is the command word, so the message names the command that lacks its document.
    if (!haveFile) throw UsageError("Falta el ARCHIVO.xml de la orden '" + args_[0] + "'.");
    return options;
  }

 private:
  void TakeOption(const std::string& arg, Options& options) {
    const OptionWord word = SplitOption(arg);
    // --htemp is accepted by both commands. --niveles, --forzar-salida and --niveles-anteriores
    // are accepted only for exportar, --informe only for importar. Anything else, including an
    // option of the other command, is a UsageError.
    const bool exportar = command_ == Command::kExportar;
    if (word.name == "--htemp") {
      Once(options.htemp.has_value(), word.name);
      options.htemp = files::PathFromText(Value(word));
    } else if (word.name == "--niveles" && exportar) {
      Once(options.niveles.has_value(), word.name);
      options.niveles = files::PathFromText(Value(word));
    } else if (word.name == "--informe" && !exportar) {
      Once(options.informe.has_value(), word.name);
      options.informe = files::PathFromText(Value(word));
    } else if (word.name == "--forzar-salida" && exportar) {
      TakeFlag(word, options.forzarSalida);
    } else if (word.name == "--niveles-anteriores" && exportar) {
      TakeFlag(word, options.nivelesAnteriores);
    } else {
      throw UsageError("La orden '" + args_[0] + "' no admite la opción '" + word.name + "'.");
    }
  }

  // An option that is only present or absent.
  static void TakeFlag(const OptionWord& word, bool& flag) {
    // A flag given as "--forzar-salida=x" is refused instead of silently ignoring "x".
    if (word.value) throw UsageError("La opción " + word.name + " no lleva valor.");
    Once(flag, word.name);
    flag = true;
  }

  // The caller passes whether the option is already set, so a second occurrence is caught before
  // it is overwritten.
  static void Once(bool alreadyGiven, const std::string& name) {
    if (alreadyGiven) throw UsageError("La opción " + name + " aparece más de una vez.");
  }

  std::string Value(const OptionWord& word) {
    if (word.value) {
      if (word.value->empty()) throw UsageError("La opción " + word.name + " necesita un valor.");
      return *word.value;
    }
    // Without '=', the value is the next argument, taken by advancing next_ so that Parse does not
    // read it again. For "exportar a.xml --htemp C:\t", htemp becomes "C:\t". An empty next
    // argument counts as missing.
    if (next_ >= args_.size() || args_[next_].empty()) {
      throw UsageError("La opción " + word.name + " necesita un valor.");
    }
    return args_[next_++];
  }

  Command command_;
  // Refers to the caller's vector; Parser is only used as a temporary inside ParseOptions.
  const std::vector<std::string>& args_;
  // Shared by Parse and Value: Value moves it past an option's value.
  std::size_t next_ = 1;
};

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  // Help is looked for before version, so "exportar --version -h" prints the usage text. Both are
  // found even after a bad or unknown word.
  for (const auto& arg : args) {
    // A default Options has command kAyuda.
    if (IsHelp(arg)) return Options{};
  }
  for (const auto& arg : args) {
    if (arg == "--version") {
      Options version;
      version.command = Command::kVersion;
      return version;
    }
  }
  // With no words at all, the message asks for one of the two commands.
  if (args.empty()) throw UsageError("Falta la orden: exportar o importar.");
  if (args[0] == "exportar") return Parser(Command::kExportar, args).Parse();
  if (args[0] == "importar") return Parser(Command::kImportar, args).Parse();
  throw UsageError("Orden desconocida '" + args[0] + "': use exportar o importar.");
}

}  // namespace batch
