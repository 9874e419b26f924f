#!/usr/bin/env python3
"""Builds the remittance and return fixtures of the slip-engine tests field by
field from the bank layouts, independently of the C++ writer. Run it from this
folder to rebuild the .rem/.ret files; the titles match tests/banking/arquivos_test.cpp."""
import datetime as dt
import unicodedata

def ajustar(texto, n, esquerda=False, fill='0'):
    t = texto.upper().strip()
    out = ''
    for ch in t:
        if ' ' <= ch <= '~' and ch != '?':
            out += ch
        else:
            base = unicodedata.normalize('NFD', ch)[0]
            out += base if ch in 'ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜ' else ' '
    if esquerda:
        return (out[:n] + fill * n)[:n]
    return (fill * n + out)[-n:] if len(out) < n else out[-n:]

num = lambda x, n: ajustar(str(x), n)
alfa = lambda x, n: ajustar(str(x), n, True, ' ')
valor = lambda cents, n: '%0*d' % (n, cents)
ddmmaaaa = lambda d: d.strftime('%d%m%Y') if d else '00000000'
ddmmaa = lambda d: d.strftime('%d%m%y') if d else '000000'

class Linha:
    def __init__(self, n): self.n, self.s = n, ''
    def c(self, pos, v):
        assert len(self.s) + 1 == pos, (pos, len(self.s) + 1)
        self.s += v
        return self
    def b(self, pos, n): return self.c(pos, ' ' * n)
    def z(self, pos, n): return self.c(pos, '0' * n)
    def fim(self):
        assert len(self.s) == self.n, len(self.s)
        return self.s

def m11(s, pm=9):
    tot, w = 0, 2
    for ch in reversed(s):
        tot += int(ch) * w
        w = 2 if w >= pm else w + 1
    d = 11 - tot % 11
    return '0' if d >= 10 else str(d)

CED = dict(insc='2', cnpj='12345678000199', nome='Indústria São João Ltda', cod='123456', dcod='7',
           ag='1234', dag='5', conta='67890', dconta='1')
DATA_ARQ = dt.datetime(2025, 3, 1, 14, 30, 15)
NUM_ARQ = 42
SAC1 = dict(insc='1', doc='12345678901', nome='José da Silva', rua='Rua das Flores', num='10', comp='Apto 5',
            bairro='Centro', cep='01234567', cidade='São Paulo', uf='SP')
SAC2 = dict(insc='2', doc='98765432000110', nome='Comércio Ávila S/A', rua='Av. Brasil', num='2000', comp='',
            bairro='Jardim América', cep='80000', cidade='Curitiba', uf='PR')
SAC3 = dict(insc='9', doc='ABC123', nome='Fulano', rua='Estrada', num='s/n', comp='km 3',
            bairro='Rural', cep='', cidade='Interior', uf='MG')
TIT = [
    dict(nn='1234', seu='NF100-1', venc=dt.date(2025, 3, 10), valor=15050, esp='02', aceite='N',
         doc=dt.date(2025, 3, 1), mora=150, dmora=None, desc=0, ddesc=None, iof=0, abat=0,
         prot=45, baixa=120, mov='01', emis='22', sac=SAC1, instr=['Não receber após o vencimento', 'Multa de 2%'],
         cart='01', esp341='01', numdoc='100/1'),
    dict(nn='1235', seu='NF100-2', venc=dt.date(2025, 4, 10), valor=123456, esp='17', aceite='A',
         doc=dt.date(2025, 3, 1), mora=25, dmora=dt.date(2025, 4, 11), desc=1000, ddesc=dt.date(2025, 4, 1),
         iof=0, abat=0, prot=0, baixa=0, mov='02', emis='11', sac=SAC2, instr=[], cart='01', esp341='05',
         numdoc='100/2'),
    dict(nn='1236', seu='NF100-3', venc=dt.date(2025, 5, 10), valor=99, esp='99', aceite='N',
         doc=dt.date(2025, 3, 1), mora=0, dmora=None, desc=0, ddesc=None, iof=10, abat=500,
         prot=0, baixa=0, mov='06', emis='22', sac=SAC3, instr=[], cart='01', esp341='99', numdoc='100/3'),
]

def dv_ag_conta():
    return m11(num(CED['ag'], 5) + num(CED['conta'], 12))

def caixa240(teste=False):
    L = []
    L.append(Linha(240).c(1, '104').c(4, '0000').c(8, '0').b(9, 9).c(18, CED['insc']).c(19, num(CED['cnpj'], 14))
             .c(33, num(CED['cod'], 16)).b(49, 4).c(53, num(CED['ag'], 5)).c(58, num(CED['dag'], 1))
             .c(59, num(CED['conta'], 12)).c(71, num(CED['dconta'], 1)).c(72, dv_ag_conta())
             .c(73, alfa(CED['nome'], 30)).c(103, alfa('CAIXA ECONOMICA FEDERAL', 30)).b(133, 10).c(143, '1')
             .c(144, DATA_ARQ.strftime('%d%m%Y')).c(152, DATA_ARQ.strftime('%H%M%S')).c(158, num(NUM_ARQ, 6))
             .c(164, '030').z(167, 5).b(172, 20).c(192, alfa('REMESSA-TESTE' if teste else '', 20)).b(212, 29).fim())
    L.append(Linha(240).c(1, '104').c(4, '0001').c(8, '1').c(9, 'R').c(10, '01').c(12, '00').c(14, '020').b(17, 1)
             .c(18, CED['insc']).c(19, num(CED['cnpj'], 15)).c(34, num(CED['cod'], 16)).b(50, 4)
             .c(54, num(CED['ag'], 5)).c(59, num(CED['dag'], 1)).c(60, num(CED['conta'], 12))
             .c(72, num(CED['dconta'], 1)).c(73, dv_ag_conta()).c(74, alfa(CED['nome'], 30)).b(104, 40).b(144, 40)
             .c(184, num(NUM_ARQ, 8)).c(192, DATA_ARQ.strftime('%d%m%Y')).b(200, 8).b(208, 33).fim())
    for n, t in enumerate(TIT):
        juros = t['mora'] > 0
        desc = t['desc'] > 0
        s = t['sac']
        L.append(Linha(240).c(1, '104').c(4, '0001').c(8, '3').c(9, '%05d' % (2 * n + 1)).c(14, 'P').b(15, 1)
                 .c(16, t['mov']).c(18, num(CED['ag'], 5)).c(23, num(CED['dag'], 1)).c(24, num(CED['conta'], 12))
                 .c(36, num(CED['dconta'], 1)).c(37, dv_ag_conta()).b(38, 9).c(47, num(t['nn'], 11))
                 .c(58, '1').c(59, '1').c(60, '1').c(61, t['emis']).c(63, num(t['seu'], 11)).b(74, 4)
                 .c(78, ddmmaaaa(t['venc'])).c(86, valor(t['valor'], 15)).z(101, 5).b(106, 1).c(107, t['esp'])
                 .c(109, t['aceite']).c(110, ddmmaaaa(t['doc'])).c(118, '1' if juros else '4')
                 .c(119, ddmmaaaa(t['dmora']) if juros else '0' * 8).c(127, valor(t['mora'], 15))
                 .c(142, '1' if desc else '0').c(143, ddmmaaaa(t['ddesc']) if desc else '0' * 8)
                 .c(151, valor(t['desc'], 15)).c(166, valor(t['iof'], 15)).c(181, valor(t['abat'], 15))
                 .c(196, alfa(t['seu'], 25)).c(221, '1%02d' % t['prot'] if t['prot'] else '300')
                 .c(224, '1%03d' % t['baixa'] if t['baixa'] else '2000').c(228, '09').b(230, 10).b(240, 1).fim())
        L.append(Linha(240).c(1, '104').c(4, '0001').c(8, '3').c(9, '%05d' % (2 * n + 2)).c(14, 'Q').b(15, 1)
                 .c(16, t['mov']).c(18, s['insc']).c(19, num(s['doc'], 15)).c(34, alfa(s['nome'], 40))
                 .c(74, alfa(s['rua'] + ' ' + s['num'] + ' ' + s['comp'], 40)).c(114, alfa(s['bairro'], 15))
                 .c(129, ajustar(s['cep'], 8, True, '0')).c(137, alfa(s['cidade'], 15)).c(152, ajustar(s['uf'], 2, False, ' '))
                 .c(154, '0').z(155, 15).b(170, 40).b(210, 3).b(213, 20).b(233, 8).fim())
    k = len(TIT)
    L.append(Linha(240).c(1, '104').c(4, '0001').c(8, '5').b(9, 9).c(18, '%06d' % (2 * k + 2)).z(24, 6).z(30, 17)
             .b(47, 23).z(70, 6).z(76, 17).b(93, 31).b(124, 117).fim())
    L.append(Linha(240).c(1, '104').c(4, '9999').c(8, '9').b(9, 9).c(18, '000001').c(24, '%06d' % (2 * k + 4))
             .b(30, 6).b(36, 205).fim())
    return L

def ins400(i): return {'1': '01', '2': '02'}.get(i, '03')

def m10(s):
    tot, w = 0, 2
    for ch in reversed(s):
        p = int(ch) * w
        tot += p // 10 + p % 10
        w = 1 if w == 2 else 2
    d = 10 - tot % 10
    return '0' if d == 10 else str(d)

def caixa400():
    # The layout only registers titles: the test sends every title as a registration.
    cmd = {'01': '01', '02': '01', '06': '01'}
    L = [Linha(400).c(1, '01REMESSA01').c(12, alfa('COBRANCA', 15)).c(27, num(CED['ag'], 4)).c(31, num(CED['conta'], 11))
         .c(42, alfa(CED['dconta'], 1)).b(43, 4).c(47, alfa(CED['nome'], 30)).c(77, '104').c(80, alfa('C ECON FEDERAL', 15))
         .c(95, ddmmaa(DATA_ARQ)).b(101, 289).c(390, num(NUM_ARQ, 5)).c(395, '000001').fim()]
    for n, t in enumerate(TIT):
        s = t['sac']
        instr = ''.join(l + '\r\n' for l in t['instr'])
        L.append(Linha(400).c(1, '1').c(2, ins400(CED['insc'])).c(4, num(CED['cnpj'], 14)).c(18, num(CED['ag'], 4))
                 .c(22, num(CED['conta'], 11)).c(33, alfa(CED['dconta'], 1)).b(34, 2).c(36, '00').c(38, alfa(t['seu'], 25))
                 .c(63, num(t['nn'], 10)).c(73, m11(num(t['nn'], 17))).b(74, 3).c(77, alfa(instr, 30)).c(107, num(t['cart'], 2))
                 .c(109, cmd[t['mov']]).c(111, alfa(t['seu'], 10)).c(121, ddmmaa(t['venc'])).c(127, valor(t['valor'], 13))
                 .c(140, '104').z(143, 5).c(148, '09').c(150, 'N').c(151, ddmmaa(t['doc'])).b(157, 4).z(161, 13).z(174, 6)
                 .z(180, 13).z(193, 13).z(206, 13).c(219, ins400(s['insc'])).c(221, num(s['doc'], 14)).c(235, alfa(s['nome'], 40))
                 .c(275, alfa(s['rua'] + ' ' + s['num'] + ' ' + s['comp'], 40)).c(315, alfa(s['bairro'], 12))
                 .c(327, ajustar(s['cep'], 8, True, '0')).c(335, alfa(s['cidade'], 15)).c(350, ajustar(s['uf'], 2, False, ' '))
                 .z(352, 6).z(358, 10).b(368, 22).c(390, '00').c(392, '00').c(394, '1').c(395, '%06d' % (n + 2)).fim())
    L.append('9' + ' ' * 393 + '%06d' % (len(TIT) + 2))
    return L

def itau400(banco, nome):
    cmd = {'01': '01', '02': '02', '06': '06'}
    L = [Linha(400).c(1, '01REMESSA01').c(12, alfa('COBRANCA', 15)).c(27, num(CED['ag'], 4)).c(31, '00')
         .c(33, num(CED['conta'], 5)).c(38, alfa(CED['dconta'], 1)).b(39, 8).c(47, alfa(CED['nome'], 30)).c(77, banco)
         .c(80, alfa(nome, 15)).c(95, ddmmaa(DATA_ARQ)).b(101, 294).c(395, '000001').fim()]
    for n, t in enumerate(TIT):
        s = t['sac']
        L.append(Linha(400).c(1, '1').c(2, ins400(CED['insc'])).c(4, num(CED['cnpj'], 14)).c(18, num(CED['ag'], 4)).c(22, '00')
                 .c(24, num(CED['conta'], 5)).c(29, alfa(CED['dconta'], 1)).b(30, 8).c(38, alfa(t['seu'], 25))
                 .c(63, num(t['nn'], 8)).z(71, 13).c(84, num(t['cart'], 3)).b(87, 21).c(108, 'I').c(109, cmd[t['mov']])
                 .c(111, alfa(t['numdoc'], 10)).c(121, ddmmaa(t['venc'])).c(127, valor(t['valor'], 13)).c(140, banco).z(143, 5)
                 .c(148, t['esp341']).c(150, t['aceite']).c(151, ddmmaa(t['doc'])).b(157, 4).c(161, valor(t['mora'], 13))
                 .c(174, ddmmaa(t['ddesc'])).c(180, valor(t['desc'], 13)).c(193, valor(t['iof'], 13)).c(206, valor(t['abat'], 13))
                 .c(219, ins400(s['insc'])).c(221, num(s['doc'], 14)).c(235, alfa(s['nome'], 30)).b(265, 10)
                 .c(275, alfa(s['rua'] + ' ' + s['num'] + ' ' + s['comp'], 40)).c(315, alfa(s['bairro'], 12))
                 .c(327, ajustar(s['cep'], 8, True, '0')).c(335, alfa(s['cidade'], 15)).c(350, ajustar(s['uf'], 2, False, ' '))
                 .b(352, 43).c(395, '%06d' % (n + 2)).fim())
    L.append('9' + ' ' * 393 + '%06d' % (len(TIT) + 2))
    return L

# ---- Return files ---------------------------------------------------------

def pos(linha, p, v):
    return linha[:p - 1] + v + linha[p - 1 + len(v):]

def retorno_caixa240():
    h = ' ' * 240
    for p, v in [(1, '104'), (8, '0'), (18, '2'), (19, '12345678000199'), (33, '0000000000123456'), (53, '01234'),
                 (58, '5'), (59, '000000067890'), (71, '1'), (73, alfa('INDUSTRIA SAO JOAO LTDA', 30)), (143, '2')]:
        h = pos(h, p, v)
    lote = pos(pos(pos(pos(' ' * 240, 1, '104'), 9, 'T01'), 184, '00000042'), 192, '05032025')
    def T(occ, nn, seu, venc, valor_, insc, doc, nome, tarifa, motivo):
        l = ' ' * 240
        for p, v in [(1, '104'), (8, '3'), (14, 'T'), (16, occ), (47, nn), (59, seu), (74, venc), (82, '%015d' % valor_),
                     (133, insc), (134, doc), (149, alfa(nome, 40)), (199, '%015d' % tarifa), (214, motivo)]:
            l = pos(l, p, v)
        return l
    def U(mora, desc, abat, iof, outras, outros, cred):
        l = ' ' * 240
        for p, v in [(1, '104'), (8, '3'), (14, 'U'), (18, '%015d' % mora), (33, '%015d' % desc), (48, '%015d' % abat),
                     (63, '%015d' % iof), (108, '%015d' % outras), (123, '%015d' % outros), (146, cred)]:
            l = pos(l, p, v)
        return l
    L = [h, lote,
         T('06', '0000001234', '0000NF100-1', '10032025', 15050, '1', '000012345678901', 'JOSE DA SILVA', 250, '          '),
         U(100, 0, 0, 0, 0, 0, '12032025'),
         T('02', '0000001235', '0000NF100-2', '10042025', 123456, '2', '098765432000110', 'COMERCIO AVILA S/A', 0, '          '),
         U(0, 0, 0, 0, 0, 0, '00000000'),
         T('30', '0000001236', '0000NF100-3', '10052025', 99, '9', '000000000000000', 'FULANO', 0, 'A1B2C3D4E5'),
         # A T segment without its U: keeps the previous title's U values.
         T('99', '0000001237', '0000NF100-4', '10062025', 500, '1', '000012345678901', 'JOSE DA SILVA', 0, '          '),
         pos(pos(' ' * 240, 1, '104'), 8, '5'), pos(pos(' ' * 240, 1, '104'), 8, '9')]
    return L

def retorno_caixa400():
    h = ' ' * 400
    for p, v in [(1, '02RETORNO01COBRANCA'), (47, alfa('INDUSTRIA SAO JOAO LTDA', 30)), (77, '104'), (95, '050325'),
                 (390, '00042')]:
        h = pos(h, p, v)
    def D(occ, nn, valor_, tarifa, cred, nome):
        l = ' ' * 400
        for p, v in [(1, '1'), (2, '02'), (4, '12345678000199'), (18, '1234'), (22, '00000067890'), (33, '1'),
                     (38, alfa('NF100-1', 25)), (63, nn), (80, occ), (107, '01'), (153, '%013d' % valor_),
                     (176, '%013d' % tarifa), (215, '%013d' % 0), (228, '%013d' % 0), (241, '%013d' % 0),
                     (267, '%013d' % 0), (280, '%013d' % 0), (294, cred), (325, alfa(nome, 30))]:
            l = pos(l, p, v)
        return l
    return [h, D('021', '0000001234', 15050, 250, '120325', 'JOSE DA SILVA'),
            D('099', '0000001235', 123456, 0, '000000', 'COMERCIO AVILA'),
            D('150', '0000001236', 99, 0, '      ', 'FULANO'),
            '9' + ' ' * 399]

def retorno_itau400(banco='341'):
    h = ' ' * 400
    for p, v in [(1, '02RETORNO01COBRANCA'), (47, alfa('INDUSTRIA SAO JOAO LTDA', 30)), (77, banco), (95, '010170'),
                 (109, '00042')]:
        h = pos(h, p, v)
    def D(occ, nn, esp, valor_, tarifa, cred, nome):
        l = ' ' * 400
        for p, v in [(1, '1'), (2, '02'), (4, '12345678000199'), (18, '1234'), (24, '67890'), (29, '1'),
                     (38, alfa('NF100-1', 25)), (63, nn), (83, '109'), (109, occ), (153, '%013d' % valor_),
                     (174, esp), (176, '%013d' % tarifa), (215, '%013d' % 10), (228, '%013d' % 20), (241, '%013d' % 30),
                     (267, '%013d' % 40), (280, '%013d' % 50), (296, cred), (325, alfa(nome, 30))]:
            l = pos(l, p, v)
        return l
    return [h, D('06', '00001234', '01', 15050, 250, '120325', 'JOSE DA SILVA'),
            D('08', '00001235', '  ', 123456, 0, '000000', 'COMERCIO AVILA'),
            D('47', '00001236', '13', 99, 0, '010169', 'FULANO'),
            '9' + ' ' * 399]

def gravar(nome, linhas, codificacao='ascii'):
    with open(nome, 'wb') as f:
        for l in linhas:
            f.write(l.encode(codificacao) + b'\r\n')

if __name__ == '__main__':
    gravar('caixa240_remessa.rem', caixa240())
    gravar('caixa240_remessa_teste.rem', caixa240(teste=True))
    gravar('caixa400_remessa.rem', caixa400())
    gravar('itau400_remessa.rem', itau400('341', 'Banco Itau S.A.'))
    gravar('caixa240_retorno.ret', retorno_caixa240())
    gravar('caixa400_retorno.ret', retorno_caixa400())
    gravar('itau400_retorno.ret', retorno_itau400())
