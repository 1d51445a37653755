/*
 * Holds user-facing phrases as constant Portuguese and English pairs, from which localized() picks
 * one side. The views point at string literals, so they stay valid for the whole run and need no
 * set-up. Both texts of a pair fill the same place in a sentence, so a change to one has to keep
 * the ending that the other has.
 */
#pragma once
// The phrase pairs that the command line inserts into its fixed templates.

#include "catalog/lang.h"

namespace vorlen::msg {

inline constexpr TextPair unknown_command{"comando desconhecido", "unknown command"};
inline constexpr TextPair unknown_category{"categoria desconhecida", "unknown category"};
// The Portuguese is feminine plural, to agree with "categorias"; it does not fit a masculine noun.
inline constexpr TextPair valid_keys{"válidas", "valid"};
// Both texts end in a preposition, so a name has to follow the phrase.
inline constexpr TextPair no_default_set{"nenhum padrão definido para", "no default set for"};
inline constexpr TextPair falls_back_to_xdg{"usa o padrão do sistema", "falls back to xdg"};
inline constexpr TextPair invalid_argument{"argumento inválido", "invalid argument"};
inline constexpr TextPair gui_error{"erro na interface", "GUI error"};
inline constexpr TextPair list_current{"atual", "current"};
inline constexpr TextPair list_no_default{"sem padrão", "no default"};
inline constexpr TextPair none_detected{"nenhum detectado", "none detected"};
inline constexpr TextPair usage{"Uso", "Usage"};
inline constexpr TextPair category_word{"categoria", "category"};
inline constexpr TextPair could_not_write{"não foi possível escrever", "could not write"};
inline constexpr TextPair could_not_read{"não foi possível ler", "could not read"};
inline constexpr TextPair could_not_lock{"não foi possível bloquear", "could not lock"};
inline constexpr TextPair not_regular_file{"não é um arquivo regular", "is not a regular file"};
inline constexpr TextPair locks_unsupported{"travas de arquivo não são suportadas em",
                                            "file locks are not supported on"};
inline constexpr TextPair warning{"aviso", "warning"};
// The phrase stops at "em" and "at", so the place of the copy has to come straight after it.
inline constexpr TextPair kept_unparsable{"não pôde ser interpretado e contou como vazio; cópia guardada em",
                                          "could not be parsed and counted as empty; a copy was kept at"};
inline constexpr TextPair not_installed_in{"não está instalado na categoria", "is not installed in category"};
inline constexpr TextPair installed_options{"Opções instaladas", "Installed options"};
inline constexpr TextPair registered_desktop{".desktop registrado", "registered .desktop"};
inline constexpr TextPair updated_mimeapps{"mimeapps atualizado", "updated mimeapps"};
inline constexpr TextPair updated_terminals_list{"xdg-terminals.list atualizado", "updated xdg-terminals.list"};
inline constexpr TextPair browser_set{"navegador padrão definido", "default-web-browser set"};
inline constexpr TextPair reload_requested{"hyprctl reload solicitado", "hyprctl reload requested"};
// An accented letter takes two bytes in UTF-8: "padrão" has 6 letters but a size() of 7, so
// padding by size() would shift a column.
inline constexpr TextPair default_value{"padrão", "default"};

}  // namespace vorlen::msg
