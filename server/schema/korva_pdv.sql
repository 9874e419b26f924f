-- Schema KORVA_PDV: point of sale and the technical notes of the fiscal
-- documents. Tables in name order.

-- The clients of the point of sale; CEP gives the city.
CREATE TABLE KORVA_PDV.CLIENTE (
  ID_CLIENTE    NUMBER(12) NOT NULL,
  RAZAO_SOCIAL  VARCHAR2(100),
  ENDERECO      VARCHAR2(100),
  NUMERO        VARCHAR2(10),
  BAIRRO        VARCHAR2(60),
  CEP           VARCHAR2(9),
  UF            CHAR(2),
  CONSTRAINT PK_CLIENTE_PDV PRIMARY KEY (ID_CLIENTE)
);

-- The coupons of the point-of-sale registers and their fiscal model: the
-- register, the company, the client (CPF or CNPJ; "00000000000" when the
-- client is not identified) or its rural property, the approximate taxes,
-- the change given, the TX2 text sent and what the SAT answered (situation
-- "A" authorised, "C" cancelled; key, number, series, authorisation).
CREATE TABLE KORVA_PDV.CUPOM (
  ID_CUPOM                   NUMBER(12) NOT NULL,
  ID_MODELO_DOCUMENTO_EFD    NUMBER(10),
  SEQUENCIAL_PDV             NUMBER(10),
  CODIGO_EMPRESA             NUMBER(4),
  NUMERO_CUPOM               NUMBER(10),
  CHAVE_ACESSO               VARCHAR2(44),
  SITUACAO                   CHAR(1),
  CRIACAO_USER               VARCHAR2(30),
  TIPO_EMISSAO_NFCE          NUMBER(1),
  CPF                        VARCHAR2(14),
  ID_CLIENTE                 NUMBER(12),
  ID_PROPRIEDADE_RURAL       NUMBER(12),
  VALOR_APROXIMADO_TRIBUTOS  NUMBER(15,2),
  VALOR_TOTAL_TRIBUTOS       NUMBER(15,2),
  VALOR_TROCO                NUMBER(15,2),
  TXT2                       CLOB,
  NUMERO_DOCUMENTO           NUMBER(10),
  SERIE_NFE                  VARCHAR2(10),
  DATA_AUTORIZACAO           DATE,
  -- when, why and by whom the coupon was cancelled
  CANCELAMENTO_DATA          DATE,
  CANCELAMENTO_MOTIVO        VARCHAR2(255),
  CANCELAMENTO_USER          VARCHAR2(30),
  CONSTRAINT PK_CUPOM PRIMARY KEY (ID_CUPOM)
);

-- The items of a coupon, in SEQUENCIAL_INS order, with their taxes.
CREATE TABLE KORVA_PDV.CUPOM_ITEM (
  ID_CUPOM_ITEM                NUMBER(12) NOT NULL,
  ID_CUPOM                     NUMBER(12) NOT NULL,
  SEQUENCIAL_INS               NUMBER(10),
  SEQUENCIAL_PRODUTO           NUMBER(12),
  CODIGO_NATUREZA_OPERACAO     VARCHAR2(5),
  QUANTIDADE                   NUMBER(15,4),
  VALOR_UNITARIO               NUMBER(15,4),
  VALOR_DESCONTO               NUMBER(15,2),
  VALOR_DESCONTO_VENDA         NUMBER(15,2),
  VALOR_ACRESCIMO              NUMBER(15,2),
  VALOR_ACRESCIMO_VENDA        NUMBER(15,2),
  VALOR_APROXIMADO_TRIBUTOS    NUMBER(15,2),
  VALOR_TOTAL_TRIBUTOS         NUMBER(15,2),
  ORIGEM                       NUMBER(1),
  ICMS_CST                     VARCHAR2(3),
  ICMS_ALIQUOTA                NUMBER(7,4),
  PIS_CST                      VARCHAR2(2),
  PIS_BASE_CALCULO             NUMBER(15,2),
  PIS_ALIQUOTA                 NUMBER(7,4),
  PIS_VALOR                    NUMBER(15,2),
  COFINS_CST                   VARCHAR2(2),
  COFINS_BASE_CALCULO          NUMBER(15,2),
  COFINS_ALIQUOTA              NUMBER(7,4),
  COFINS_VALOR                 NUMBER(15,2),
  CONSTRAINT PK_CUPOM_ITEM PRIMARY KEY (ID_CUPOM_ITEM)
);

-- What a coupon was paid with: ORIGEM "T" card (TEF), empty or "M" typed.
CREATE TABLE KORVA_PDV.CUPOM_RECEBIMENTO (
  ID_CUPOM_RECEBIMENTO  NUMBER(12) NOT NULL,
  ID_CUPOM              NUMBER(12) NOT NULL,
  ID_FORMA_PAGAMENTO    NUMBER(10),
  ORIGEM                CHAR(1),
  VALOR                 NUMBER(15,2),
  CONSTRAINT PK_CUPOM_RECEBIMENTO PRIMARY KEY (ID_CUPOM_RECEBIMENTO)
);

-- The payment forms and their tax-authority code ("01" cash).
CREATE TABLE KORVA_PDV.FORMA_PAGAMENTO (
  ID_FORMA_PAGAMENTO       NUMBER(10) NOT NULL,
  DESCRICAO                VARCHAR2(60),
  CODIGO_FORMA_PGTO_SEFAZ  VARCHAR2(2),
  CONSTRAINT PK_FORMA_PAGAMENTO PRIMARY KEY (ID_FORMA_PAGAMENTO)
);

-- The fiscal models of the point of sale ("59" CF-e SAT, "65" NFC-e).
CREATE TABLE KORVA_PDV.MODELO_DOCUMENTO_EFD (
  ID_MODELO_DOCUMENTO_EFD  NUMBER(10) NOT NULL,
  CODIGO                   VARCHAR2(2),
  CONSTRAINT PK_MODELO_DOCUMENTO_EFD_PDV PRIMARY KEY (ID_MODELO_DOCUMENTO_EFD)
);

-- The dates from which a technical note of the national layout is in force:
-- per note code and version, model ("55", "65") and environment letter
-- ("P" production, "H" homologation); CODIGO_EMPRESA null for every company,
-- a company's own row first.
CREATE TABLE KORVA_PDV.NOTA_TECNICA_VIGENCIA (
  CODIGO_NOTA     VARCHAR2(20) NOT NULL,
  VERSAO          VARCHAR2(10) NOT NULL,
  MODELO          VARCHAR2(2) NOT NULL,
  AMBIENTE        CHAR(1) NOT NULL,
  CODIGO_EMPRESA  NUMBER(4),
  DATA_VIGENCIA   DATE NOT NULL
);

-- The point-of-sale parameters of a company: the SAT answers' field
-- delimiter, the software house's CNPJ and the NFC-e environment (2
-- homologation).
CREATE TABLE KORVA_PDV.PARAMETROS (
  CODIGO_EMPRESA               NUMBER(4) NOT NULL,
  SAT_DELIMITADOR              VARCHAR2(5),
  CNPJ_SOFTWARE_HOUSE          VARCHAR2(14),
  IDENTIFICACAO_AMBIENTE_NFCE  NUMBER(1),
  CONSTRAINT PK_PARAMETROS_PDV PRIMARY KEY (CODIGO_EMPRESA)
);

-- The company's fiscal model of the SAT coupons.
CREATE TABLE KORVA_PDV.PARAMETRO_EMPRESA (
  CODIGO_EMPRESA           NUMBER(4) NOT NULL,
  SAT_ID_MODELO_DOCUMENTO  NUMBER(10),
  CONSTRAINT PK_PARAMETRO_EMPRESA_PDV PRIMARY KEY (CODIGO_EMPRESA)
);

-- The registers of the point of sale: the SAT manager instance they reach
-- (address and port), the SAT's series, version and signature, the NFC-e
-- printer and the print mode ("E" the manager's printer).
CREATE TABLE KORVA_PDV.PDV (
  SEQUENCIAL_PDV   NUMBER(10) NOT NULL,
  CODIGO_EMPRESA   NUMBER(4),
  DESCRICAO        VARCHAR2(60),
  SAT_IP           VARCHAR2(100),
  SAT_PORTA        VARCHAR2(10),
  SAT_SERIE        VARCHAR2(20),
  SAT_VERSAO       VARCHAR2(10),
  SAT_SIGN_AC      VARCHAR2(400),
  NFCE_IMPRESSORA  VARCHAR2(100),
  FORMA_IMPRESSAO  CHAR(1),
  CONSTRAINT PK_PDV PRIMARY KEY (SEQUENCIAL_PDV)
);

-- The rural properties a coupon may be issued to, with their own CNPJ.
CREATE TABLE KORVA_PDV.PROPRIEDADE_RURAL (
  ID_PROPRIEDADE_RURAL  NUMBER(12) NOT NULL,
  NOME                  VARCHAR2(100),
  CNPJ_PROPRIEDADE      VARCHAR2(18),
  ENDERECO              VARCHAR2(100),
  NUMERO                VARCHAR2(10),
  CEP                   VARCHAR2(9),
  CONSTRAINT PK_PROPRIEDADE_RURAL PRIMARY KEY (ID_PROPRIEDADE_RURAL)
);

-- The card operations of a coupon's receipts ("CRT" sale, "CNC" its undo).
CREATE TABLE KORVA_PDV.TEF_OPERACAO (
  ID_TEF_OPERACAO       NUMBER(12) NOT NULL,
  ID_CUPOM_RECEBIMENTO  NUMBER(12) NOT NULL,
  TIPO                  VARCHAR2(3),
  CONSTRAINT PK_TEF_OPERACAO PRIMARY KEY (ID_TEF_OPERACAO)
);
