-- Schema KORVA_MAT: materials and purchasing. Tables in name order.

CREATE TABLE KORVA_MAT.ESTADO (
  UF                CHAR(2) NOT NULL,
  CODIGO_REGIAO_UF  NUMBER(2),
  FUSO_HORARIO      VARCHAR2(6),
  NOME              VARCHAR2(40),
  CONSTRAINT PK_ESTADO PRIMARY KEY (UF)
);
