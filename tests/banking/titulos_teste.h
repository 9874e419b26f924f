// Slips filled the same way for every bank test.
#pragma once

#include "banking/slip/gbCobranca.h"
#include "platform/rtl/datetime.h"

namespace teste {

inline rtl::Currency Reais(long long centavos) {
    rtl::Currency c;
    c.scaled = centavos * 100;
    return c;
}

// Branch 1234-5, account 67890-1, wallet 09, nosso número 123456, payee
// code 7654321-8, agreement 1234567, due 2025-03-10, R$ 150,50.
inline void Preencher(gbCobranca::TgbTitulo& t, const std::string& banco) {
    auto& c = t.Cedente.ContaBancaria;
    c.Banco.SetCodigo(banco);
    c.CodigoAgencia = "1234";
    c.DigitoAgencia = "5";
    c.NumeroConta = "67890";
    c.DigitoConta = "1";
    c.PostoAgencia = "05";
    c.TipoConta = "01";
    c.TipoContrato = "12";
    c.NumeroContrato = "3456789";
    c.DigitoContrato = "0";
    t.Cedente.CodigoCedente = "7654321";
    t.Cedente.DigitoCodigoCedente = "8";
    t.Cedente.CodigoConvenio = "1234567";
    t.Cedente.CodigoEmpresaBanco = "11223344";
    t.Carteira = "09";
    t.NossoNumero = "123456";
    t.Parcela = "1";
    t.DataJuliana = "1234";
    t.DataVencimento = rtl::EncodeDate(2025, 3, 10);
    t.ValorDocumento = Reais(15050);
}

}  // namespace teste
