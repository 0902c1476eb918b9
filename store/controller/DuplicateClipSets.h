#pragma once

class ClipSet;

// Of two clip sets of one name, whether `a` is the one that stays when they
// are merged. Every machine that holds both picks the same one: a set with
// a record (other machines may hold it) before one only here, then the
// older, then the lower record name; the row's id decides between sets
// only here.
bool staysBeforeDuplicate(const ClipSet& a, const ClipSet& b);
