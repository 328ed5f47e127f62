// Process-wide state of the component. Both pointers are trivially
// destructible so shutdown order never matters.
#pragma once

struct DictionaryBlock;
class cResourceDLL;

// The loaded abbreviation dictionary, or null.
extern DictionaryBlock* dictionaryBlock;

// The registered resource object, or null until process attach.
extern cResourceDLL* resourceRegistration;

// String `number` of the resource library, or the fixed text
// "The string resource could not be accessed" when no resource object is
// registered. The text is lent: read or copy it at once.
const char* ResourceString(int number);
