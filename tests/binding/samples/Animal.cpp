// The sample classes' behaviour: debug lines.
#include "tests/binding/samples/Animal.h"

#include "host/util/Log.h"
#include "tests/binding/samples/Person.h"

namespace Quick {

// The bodies log fixed lines, so a test can tell from the captured log which override or
// destructor ran; GetThis instead returns a Cat typed as Animal.
void Animal::Run() { Log::Debug("Animal-Run"); }
void Animal::Eat() { Log::Debug("Animal-Eat"); }
System::Ref<Animal> Animal::GetThis() { return System::MakeRef<Cat>(); }
void Cat::Eat() { Log::Debug("Cat-Eat-Fish"); }
Person::~Person() { Log::Debug("~Person"); }

}  // namespace Quick
