// Which vector instructions a run may use beyond those every x86-64 machine
// has. The hot loops that gain from 32-byte vectors are compiled twice and
// pick their copy once a run.
#pragma once

// True when the processor has AVX2 and the system saves its registers.
bool has_wide_vectors();
