-- right: login
select id, code, name, amount, price, rate, ondate, created, flag, note from vt_bench_rows order by id
