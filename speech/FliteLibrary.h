#pragma once

extern "C" {
#include <flite/cst_lexicon.h>
#include <flite/flite.h>
// The voices' and the CMU lexicon's own libraries have no headers.
cst_voice *register_cmu_us_slt(const char *voxdir);
cst_voice *register_cmu_us_rms(const char *voxdir);
cst_lexicon *cmu_lex_init(void);
}

// The Flite functions the program calls, each under its own name.
#define LINDORA_FLITE_FUNCTIONS(X)                                                                                     \
    X(flite_init)                                                                                                      \
    X(register_cmu_us_slt)                                                                                             \
    X(register_cmu_us_rms)                                                                                             \
    X(cmu_lex_init)                                                                                                    \
    X(flite_text_to_speech)                                                                                            \
    X(flite_text_to_wave)                                                                                              \
    X(flite_synth_text)                                                                                                \
    X(utt_relation)                                                                                                    \
    X(utt_wave)                                                                                                        \
    X(delete_utterance)                                                                                                \
    X(delete_wave)                                                                                                     \
    X(relation_head)                                                                                                   \
    X(item_next)                                                                                                       \
    X(item_prev)                                                                                                       \
    X(item_as)                                                                                                         \
    X(ffeature_string)                                                                                                 \
    X(ffeature_float)                                                                                                  \
    X(feat_set)                                                                                                        \
    X(feat_set_float)                                                                                                  \
    X(feat_remove)                                                                                                     \
    X(new_audio_streaming_info)                                                                                        \
    X(audio_streaming_info_val)                                                                                        \
    X(in_lex)                                                                                                          \
    X(lex_lookup)                                                                                                      \
    X(val_car)                                                                                                         \
    X(val_cdr)                                                                                                         \
    X(val_string)                                                                                                      \
    X(delete_val)

// Flite's libraries (the engine, the US English front end, the CMU lexicon
// and the voices slt and rms) are not linked into the program: their voice
// and lexicon data are large tables of pointers that the loader would
// relocate before main() on every start. They are opened at their first use,
// which is the greeting, on the speech thread, while the window is shown.
struct FliteLibrary
{
#define LINDORA_FLITE_POINTER(name) decltype(&::name) name = nullptr;
    LINDORA_FLITE_FUNCTIONS(LINDORA_FLITE_POINTER)
#undef LINDORA_FLITE_POINTER
};

// Flite's functions, opening its libraries at the first call (a second
// thread calling meanwhile waits for that). nullptr when a library or a
// function is missing; that is logged once, and the program goes on without
// speech.
const FliteLibrary *fliteLibrary();
// Whether the libraries have been opened (or found missing) already; never
// waits.
bool fliteLibraryTried();
