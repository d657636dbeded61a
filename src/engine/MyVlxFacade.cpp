#include "MyVlxFacade.h"
