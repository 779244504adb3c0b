/*
 * Holds the game's words in fixed tables and looks them up by language and word. RowOf turns a
 * language code into a row number, and both tables are read with that number, so their rows must
 * keep the order of kLanguages and a new language needs a row at the same place in each. The
 * single words handed out are views of string literals, valid for the whole run; only
 * DigitsInWords builds a new string.
 */
#include "game/ui/parents_words.h"

#include <algorithm>

#include "game/ui/language.h"

namespace game {
namespace {

// English for a language the game does not have.
size_t RowOf(std::string_view language) {
  // The -1 for an unknown code has to be caught before the cast, which would turn it into a huge
  // index. "fr" gives row 2, and "xx" gives row 0.
  const int i = LanguageIndex(language);
  return i < 0 ? 0 : static_cast<size_t>(i);
}

using Digits = std::array<std::string_view, 10>;
// In the order of kLanguages.
constexpr std::array<Digits, kLanguages.size()> kNumbers{{
    {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"},
    {"cero", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"},
    {"zéro", "un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf"},
    {"null", "eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun"},
    {"zero", "uno", "due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove"},
    {"zero", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove"},
}};

// The width of a row follows the enum. A row with too many texts does not compile, but one with
// too few does, and its last words are then empty. A word added in the middle of Word needs its
// text at the same place in each row, or the later words shift.
constexpr size_t kWords = static_cast<size_t>(Word::kCount);
using Words = std::array<std::string_view, kWords>;
// In the order of Word, one row per language of kLanguages.
constexpr std::array<Words, kLanguages.size()> kSay{{
    {"For grown-ups",
     "Type these numbers:",
     "Not quite. Try again.",
     "Wait",
     "For parents",
     "Sounds",
     "Music",
     "Less motion",
     "Patterns",
     "Easy touch",
     "Language",
     "Pictures",
     "No pictures yet",
     "The bin is empty",
     "Delete",
     "Delete all",
     "Bin",
     "Back",
     "Restore",
     "Delete this picture?",
     "Delete all pictures?",
     "Yes",
     "No",
     "Privacy",
     "Version"},
    {"Para adultos",
     "Escribe estos números:",
     "No. Prueba otra vez.",
     "Espera",
     "Para padres",
     "Sonidos",
     "Música",
     "Menos movimiento",
     "Estampados",
     "Toque fácil",
     "Idioma",
     "Dibujos",
     "Aún no hay dibujos",
     "La papelera está vacía",
     "Borrar",
     "Borrar todo",
     "Papelera",
     "Volver",
     "Recuperar",
     "¿Borrar este dibujo?",
     "¿Borrar todos los dibujos?",
     "Sí",
     "No",
     "Privacidad",
     "Versión"},
    {"Pour les adultes",
     "Tapez ces chiffres :",
     "Non. Essayez encore.",
     "Attendez",
     "Pour les parents",
     "Sons",
     "Musique",
     "Moins d'animation",
     "Motifs",
     "Toucher facile",
     "Langue",
     "Images",
     "Pas encore d'images",
     "La corbeille est vide",
     "Effacer",
     "Tout effacer",
     "Corbeille",
     "Retour",
     "Rétablir",
     "Effacer cette image ?",
     "Effacer toutes les images ?",
     "Oui",
     "Non",
     "Confidentialité",
     "Version"},
    {"Für Erwachsene",
     "Tippe diese Zahlen:",
     "Falsch. Noch einmal.",
     "Warte",
     "Für Eltern",
     "Töne",
     "Musik",
     "Weniger Bewegung",
     "Muster",
     "Leicht tippen",
     "Sprache",
     "Bilder",
     "Noch keine Bilder",
     "Der Papierkorb ist leer",
     "Löschen",
     "Alle löschen",
     "Papierkorb",
     "Zurück",
     "Zurückholen",
     "Dieses Bild löschen?",
     "Alle Bilder löschen?",
     "Ja",
     "Nein",
     "Datenschutz",
     "Version"},
    {"Per gli adulti",
     "Scrivi questi numeri:",
     "No. Riprova.",
     "Aspetta",
     "Per i genitori",
     "Suoni",
     "Musica",
     "Meno movimento",
     "Motivi",
     "Tocco facile",
     "Lingua",
     "Immagini",
     "Ancora nessuna immagine",
     "Il cestino è vuoto",
     "Elimina",
     "Elimina tutto",
     "Cestino",
     "Indietro",
     "Ripristina",
     "Eliminare questa immagine?",
     "Eliminare tutte le immagini?",
     "Sì",
     "No",
     "Privacy",
     "Versione"},
    {"Para adultos",
     "Digite estes números:",
     "Não. Tente de novo.",
     "Espere",
     "Para os pais",
     "Sons",
     "Música",
     "Menos movimento",
     "Padrões",
     "Toque fácil",
     "Idioma",
     "Imagens",
     "Ainda não há imagens",
     "A lixeira está vazia",
     "Apagar",
     "Apagar tudo",
     "Lixeira",
     "Voltar",
     "Recuperar",
     "Apagar esta imagem?",
     "Apagar todas as imagens?",
     "Sim",
     "Não",
     "Privacidade",
     "Versão"},
}};

}  // namespace

// Returns a reference into the constant table, so callers may keep it. The position in the row is
// the digit itself: entry 7 of "de" is "sieben".
const std::array<std::string_view, 10>& NumberWords(std::string_view language) {
  return kNumbers[RowOf(language)];
}

// The digits 7, 2, 5 in "en" give "seven, two, five". The gate shows this as its riddle, while the
// answer is compared as numbers, so the wording has no part in the check.
std::string DigitsInWords(std::string_view language, const std::array<int, 3>& digits) {
  const Digits& words = NumberWords(language);
  std::string out;
  for (int d : digits) {
    // Empty only before the first word, so the separator stands between words and not at either
    // end.
    if (!out.empty()) out += ", ";
    // Clamped before the cast so that the index stays inside the ten words: 12 reads as "nine" and
    // -1 as "zero".
    out += words[static_cast<size_t>(std::clamp(d, 0, 9))];
  }
  return out;
}

std::string_view Say(std::string_view language, Word word) {
  const size_t w = static_cast<size_t>(word);
  // Word::kCount or a value beyond it gives an empty view and not a read past the row. An unknown
  // language still gets the English text, so only the word can make the result empty here.
  return w < kWords ? kSay[RowOf(language)][w] : std::string_view{};
}

}  // namespace game
