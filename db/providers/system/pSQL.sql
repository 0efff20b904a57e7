-- right: admin
-- macro sql: statement
%sql
