// The list of the engine's rule classes. Each gbCob<code> unit defines one
// registration function (a family's unit registers its whole table);
// calling them all from here keeps every unit linked in, whether the engine
// sits in the loaded library or in a test program.
#include "banking/slip/gbRegras.h"

namespace gbCobranca::regras {

void RegistrarBanco001();
void RegistrarBanco004();
void RegistrarBanco021();
void RegistrarBanco033();
void RegistrarBanco094();
void RegistrarBanco104();
void RegistrarBanco224();
void RegistrarBanco237();
void RegistrarBanco275();
void RegistrarBanco329();
void RegistrarBanco336();
void RegistrarBanco341();
void RegistrarBanco347();
void RegistrarBanco356();
void RegistrarBanco399();
void RegistrarBanco409();
void RegistrarBanco422();
void RegistrarBanco453();
void RegistrarBanco479();
void RegistrarBanco594();
void RegistrarBanco604();
void RegistrarBanco637();
void RegistrarBanco643();
void RegistrarBanco653();
void RegistrarBanco707();
void RegistrarBanco745();
void RegistrarBanco748();
void RegistrarBanco756();

void RegistrarBancos() {
    RegistrarBancosAgenciaCarteiraConvenio();
    RegistrarBancosCarteiraNossoNumero();
    RegistrarBanco001();
    RegistrarBanco004();
    RegistrarBanco021();
    RegistrarBanco033();
    RegistrarBanco094();
    RegistrarBanco104();
    RegistrarBanco224();
    RegistrarBanco237();
    RegistrarBanco275();
    RegistrarBanco329();
    RegistrarBanco336();
    RegistrarBanco341();
    RegistrarBanco347();
    RegistrarBanco356();
    RegistrarBanco399();
    RegistrarBanco409();
    RegistrarBanco422();
    RegistrarBanco453();
    RegistrarBanco479();
    RegistrarBanco594();
    RegistrarBanco604();
    RegistrarBanco637();
    RegistrarBanco643();
    RegistrarBanco653();
    RegistrarBanco707();
    RegistrarBanco745();
    RegistrarBanco748();
    RegistrarBanco756();
}

}  // namespace gbCobranca::regras
