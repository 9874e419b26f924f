-- Schema KORVA_PEC: livestock and rural producers. Tables in name order.

-- Livestock parameters of each company; ENVIA_GTA_XML 1 asks for the
-- animal transit guide of live animals.
CREATE TABLE KORVA_PEC.PARAMETROS (
  CODIGO_EMPRESA  NUMBER(4) NOT NULL,
  ENVIA_GTA_XML   NUMBER(1),
  CONSTRAINT PK_PEC_PARAMETROS PRIMARY KEY (CODIGO_EMPRESA)
);

-- Rural properties of producers; an invoice printed for one shows its
-- description, registration and address in place of the entity's.
CREATE TABLE KORVA_PEC.PROPRIEDADE_RURAL (
  ID_PROPRIEDADE_RURAL  NUMBER(10) NOT NULL,
  BAIRRO                VARCHAR2(60),
  CEP                   VARCHAR2(9),
  DESCRICAO             VARCHAR2(100),
  ID_ENTIDADE           NUMBER(12),
  INSCRICAO_PRODUTOR    VARCHAR2(20),
  ID_CIDADE  NUMBER(10),
  CONSTRAINT PK_PROPRIEDADE_RURAL PRIMARY KEY (ID_PROPRIEDADE_RURAL)
);
