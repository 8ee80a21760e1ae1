// dialect: bruno
// kind: tests
// needs: value-model, execution
// expect-test: totals add up = pass
// expect-test: the discount rule = pass
// expect-test: a failing check = fail
// expect-var: summary = 3 items, 24.5
// expect-var: firstExpensive = b
class LineItem {
    constructor(name, price, count = 1) {
        this.name = name;
        this.price = price;
        this.count = count;
    }
    get total() {
        return this.price * this.count;
    }
}
class Discounted extends LineItem {
    constructor(name, price, count, off) {
        super(name, price, count);
        this.off = off;
    }
    get total() {
        return this.price * this.count - this.off;
    }
}
const items = [new LineItem("a", 2.5, 2), new Discounted("b", 10, 2, 1), new LineItem("c", 0.5)];
let sum = 0;
let firstExpensive;
outer: for (const item of items) {
    for (const threshold of [5, 15]) {
        if (item.total > threshold) {
            firstExpensive = firstExpensive ?? item.name;
            continue outer;
        }
    }
    sum += 0;
}
for (const { total } of items) sum += total;
bru.setVar("summary", `${items.length} items, ${sum}`);
bru.setVar("firstExpensive", firstExpensive);
test("totals add up", () => {
    if (sum !== 24.5) throw new Error("sum is " + sum);
});
test("the discount rule", () => {
    const [, discounted] = items;
    if (!(discounted instanceof LineItem) || discounted.total !== 19) throw new Error("discount");
});
test("a failing check", () => {
    throw new TypeError("expected to fail");
});
