// The three functions the component library exports, and the ends of a Find
// object's life: its memory comes from falloc_ and goes back through ffree.

#include <new>

#include "find/FindImpl.h"
#include "host/Memory.h"
#include "module/ModuleState.h"
#include "names/DictionaryBlock.h"

bool FindObject::Init(const char* path) { return LoadDictionary(path); }

void FindObject::DeInit() {
  if (dictionaryBlock == nullptr) return;
  void* block = dictionaryBlock;
  ffree(&block);
  dictionaryBlock = nullptr;
}

FindObject* FindObject::Create(VnTable* table, unsigned long nameColumn, VnTable* refineTable,
                               unsigned long refineColumn) {
  void* block = nullptr;
  falloc_(sizeof(FindImpl), &block, true, true);
  if (block == nullptr) return nullptr;
  try {
    // The constructor releases whatever binding had acquired before it
    // throws; only the raw block is left to give back.
    return new (block) FindImpl(table, nameColumn, refineTable, refineColumn);
  } catch (FindImpl::eCreateError) {
  } catch (const std::bad_alloc&) {
  }
  ffree(&block);
  return nullptr;
}

FindObject::~FindObject() = default;

void FindImpl::operator delete(void* block) noexcept { ffree(&block); }
